// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <span>

// The preview helper's self-confinement, in two steps, with what the kernel
// offers and without any privilege: a decoder library that a crafted file
// takes over then reaches no file, socket, process or namespace beyond the
// file it was given and what decoding reads.
namespace confine {

// What the confinement could apply. The system-call filters are required;
// the rest is applied where the kernel offers it.
struct TConfinement {
  bool Namespaces = false;  // a new user and network namespace
  int LandlockAbi = 0;      // the Landlock ABI that the rules use; 0: none
  // No capability is left and every filter of the steps taken is installed.
  bool Seccomp = false;
};

// The first step, before the process does anything else: no capability and
// no way to gain one, a new user and network namespace where the system lets
// an unprivileged process make them, and no file created, written, changed
// or removed from here on.
TConfinement BeginConfinement();

// The second step, once the libraries are loaded and set up and before the
// untrusted input is read: reading only beneath the given paths (Landlock),
// no capability in the new namespace, and a filter that keeps the process to
// itself: no new socket, no other process created, executed, traced or
// signalled, no namespace, mount or kernel interface that reaches beyond it.
// Threads stay allowed. Seccomp stays true only if the filter is installed.
void CompleteConfinement(TConfinement& confinement, std::span<const char* const> readablePaths);

}  // namespace confine
