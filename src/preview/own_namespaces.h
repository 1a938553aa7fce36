// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <span>

namespace confine {

// Moves the process into namespaces of its own, where the system lets an
// unprivileged process make them: a user namespace in which it holds only
// its own user and group; IPC and network namespaces with nothing in them;
// a mount namespace whose root holds only the given paths, bound read-only;
// and a PID namespace. For the last, the process forks twice: the caller's
// process and the namespace's first process only wait and pass the end on,
// and the call returns in the second process of the namespace. The first
// process ends with the caller's, and the kernel then ends everything in the
// namespace, whose tasks, threads included, are then bounded. Answers
// false where the system lets no user, mount, IPC or network namespace be
// made, and the process carries on as it was; throws TWallNotRaised where it
// does but the rest could not be set up, and the process must not go on to
// decode.
bool EnterOwnNamespaces(std::span<const char* const> readablePaths);

}  // namespace confine
