// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "support/private_temp_folder.h"

// Runs the tests while one private temporary folder exists, removed on return.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const testsupport::TPrivateTempFolder folder;
  return RUN_ALL_TESTS();
}
