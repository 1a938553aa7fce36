// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace testsupport {

// A temporary folder of this test process's own, made empty and named by
// GoogleTest's TempDir() for as long as the object lives, then removed with
// what it holds. CTest runs each test in a process of its own, so tests that
// run at the same time never share a file, whatever names they choose.
class TPrivateTempFolder {
 public:
  TPrivateTempFolder();
  ~TPrivateTempFolder();
  TPrivateTempFolder(const TPrivateTempFolder&) = delete;
  TPrivateTempFolder& operator=(const TPrivateTempFolder&) = delete;

  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

}  // namespace testsupport
