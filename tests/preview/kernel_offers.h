// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the kernel that the tests run on offers the walls, asked of the
// kernel itself, apart from the confinement's own code: the tests' expected
// outcomes follow it.
namespace confine::testing {

// Landlock's answer to the version query.
struct TLandlockOffer {
  long Abi = 0;  // the ABI that the kernel offers; 0: none
  // Why none: ENOSYS where the kernel was built without Landlock,
  // EOPNOTSUPP where it was left out of the security modules it runs.
  int Refusal = 0;
};

TLandlockOffer LandlockOffered();

enum class TNamespaces {
  kOffered,          // the user namespace, and in it mount, IPC and network ones
  kNoUserNamespace,  // refused to this user (or to every user)
  kNoneInside,       // the user namespace, but no mount, IPC or network one in it
};

// What this process's user may make, probed in a child process.
TNamespaces NamespacesOffered();

// Whether the kernel has the system call of the number: one that it lacks
// answers ENOSYS whatever its arguments.
bool KernelHas(long call);

}  // namespace confine::testing
