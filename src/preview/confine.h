// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <span>

// The preview helper's self-confinement, in two steps, with what the kernel
// offers and without any privilege: a decoder library that a crafted file
// takes over then reaches no file, socket, process, IPC or namespace beyond
// the file it was given and what decoding reads.
namespace confine {

// The walls to raise. The helper raises them all; tests raise each alone to
// hold its own rules.
struct TLayers {
  bool Filters = true;     // the system-call filters
  bool Landlock = true;    // the Landlock rules, where the kernel has them
  bool Namespaces = true;  // namespaces of its own, where the system allows them
};

// What the confinement raised. A wall asked for that the system offers but
// that could not be raised throws TWallNotRaised (wall_not_raised.h), and
// the process must decode nothing.
// Once a step has returned, no capability is left and none can be gained,
// and the filters asked for of the steps taken are installed.
struct TConfinement {
  TLayers Asked;
  // User, PID, IPC, network and mount namespaces of its own, with a root
  // that holds only what decoding reads.
  bool Namespaces = false;
  int LandlockAbi = 0;  // the Landlock ABI that the rules use; 0: none
};

// The first step, before the process does anything else (it must have one
// thread only): namespaces of its own, whose root holds only the readable
// paths; no capability and no way to gain one; and no file created,
// written, changed or removed from here on. With namespaces, the call
// returns in a new process; the caller's process only waits for it and ends
// as it ends.
TConfinement BeginConfinement(std::span<const char* const> readablePaths, TLayers layers = {});

// The second step, once the libraries are loaded and set up and before the
// untrusted input is read: few descriptors; reading only beneath the
// readable paths (Landlock); and a filter that lets through only the calls
// that decoding needs.
void CompleteConfinement(TConfinement& confinement, std::span<const char* const> readablePaths);

}  // namespace confine
