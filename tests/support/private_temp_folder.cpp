// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/private_temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace testsupport {

TPrivateTempFolder::TPrivateTempFolder() : FPath(testing::TempDir() + "orbelin-test-XXXXXX") {
  if (!mkdtemp(FPath.data())) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + FPath);
  }
  // TempDir() reads TEST_TMPDIR before TMPDIR each time it is asked.
  setenv("TEST_TMPDIR", FPath.c_str(), 1);
}

TPrivateTempFolder::~TPrivateTempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

}  // namespace testsupport
