// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for an older kernel that lacks some system calls: runs a program
// under a filter of its own that answers ENOSYS to each call numbered, as
// such a kernel does.
//   kernel_without_calls NUMBER[,NUMBER...] PROGRAM [ARGUMENT...]

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kernel_without_calls NUMBER[,NUMBER...] PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
  std::istringstream numbers(argv[1]);
  for (std::string number; std::getline(numbers, number, ',');) {
    const auto call = static_cast<uint32_t>(std::stoul(number));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::perror("kernel_without_calls: seccomp");
    return 3;
  }
  execv(argv[2], argv + 2);
  std::perror("kernel_without_calls: exec");
  return 3;
}
