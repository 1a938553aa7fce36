// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for the preview helper on a system that lacks one system call,
// or refuses some of its uses: refuses the call REFUSED_CALL with
// REFUSED_ERRNO, where its argument REFUSED_ARGUMENT has REFUSED_VALUE under
// REFUSED_MASK (always, where the mask is 0), through a filter of its own;
// then runs the real helper, HELPER, with the same arguments.

#include <sched.h>        // IWYU pragma: keep (REFUSED_MASK)
#include <sys/syscall.h>  // IWYU pragma: keep (REFUSED_CALL)
#include <unistd.h>

#include <cerrno>  // IWYU pragma: keep (REFUSED_ERRNO)

#include "preview/refuse_calls.h"

int main(int, char** argv) {
  const confine::testing::TRefusal refusal{REFUSED_CALL, REFUSED_ERRNO, REFUSED_ARGUMENT,
                                           REFUSED_MASK, REFUSED_VALUE};
  if (!confine::testing::RefuseCalls({&refusal, 1})) return 3;
  argv[0] = const_cast<char*>(HELPER);
  execv(HELPER, argv);
  return 3;
}
