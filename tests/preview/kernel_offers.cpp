// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/kernel_offers.h"

#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace confine::testing {

TLandlockOffer LandlockOffered() {
  const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, 1 /* the version */);
  if (abi > 0) return {.Abi = abi};
  return {.Abi = 0, .Refusal = errno};
}

TNamespaces NamespacesOffered() {
  const pid_t probe = fork();
  if (probe == 0) {
    if (unshare(CLONE_NEWUSER) != 0) _exit(static_cast<int>(TNamespaces::kNoUserNamespace));
    if (unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWNET) != 0) {
      _exit(static_cast<int>(TNamespaces::kNoneInside));
    }
    _exit(static_cast<int>(TNamespaces::kOffered));
  }
  int status = 0;
  if (probe < 0 || waitpid(probe, &status, 0) != probe || !WIFEXITED(status)) {
    return TNamespaces::kNoUserNamespace;
  }
  return static_cast<TNamespaces>(WEXITSTATUS(status));
}

// Asked with arguments that no call takes (no descriptor, no path).
bool KernelHas(long call) {
  return syscall(call, -1, nullptr, 0, nullptr, nullptr, 0) != -1 || errno != ENOSYS;
}

}  // namespace confine::testing
