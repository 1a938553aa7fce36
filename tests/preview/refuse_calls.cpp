// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/refuse_calls.h"

#include <linux/filter.h>
#include <linux/prctl.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace confine::testing {
namespace {

// The low 32 bits of the argument, on this little-endian machine.
uint32_t OffsetOfArgument(unsigned argument) {
  return static_cast<uint32_t>(offsetof(seccomp_data, args) + sizeof(uint64_t) * argument);
}

// One block a refusal, each loading the call's number anew: the call, then
// its argument's bits where it has a condition, then the answer.
void AddRefusal(std::vector<sock_filter>& filter, const TRefusal& refusal) {
  const bool conditional = refusal.Mask != 0;
  const uint8_t toTheNext = conditional ? 4 : 1;
  filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, refusal.Call, 0, toTheNext));
  if (conditional) {
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, OffsetOfArgument(refusal.Argument)));
    filter.push_back(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, refusal.Mask));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, refusal.Value, 0, 1));
  }
  filter.push_back(
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<uint32_t>(refusal.Error)));
}

}  // namespace

bool RefuseCalls(std::span<const TRefusal> refusals) {
  std::vector<sock_filter> filter;
  for (const TRefusal& refusal : refusals) AddRefusal(filter, refusal);
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

}  // namespace confine::testing
