// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for an older kernel that lacks some system calls: runs a program
// under a filter of its own that answers ENOSYS to each call numbered, as
// such a kernel does.
//   kernel_without_calls NUMBER[,NUMBER...] PROGRAM [ARGUMENT...]

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "preview/refuse_calls.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kernel_without_calls NUMBER[,NUMBER...] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::vector<confine::testing::TRefusal> refusals;
  std::istringstream numbers(argv[1]);
  for (std::string number; std::getline(numbers, number, ',');) {
    refusals.push_back({static_cast<uint32_t>(std::stoul(number)), ENOSYS});
  }
  if (!confine::testing::RefuseCalls(refusals)) {
    std::perror("kernel_without_calls: seccomp");
    return 3;
  }
  execv(argv[2], argv + 2);
  std::perror("kernel_without_calls: exec");
  return 3;
}
