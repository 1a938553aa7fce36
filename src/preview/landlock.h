// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <span>

namespace confine {

// Lets the process and its threads read only beneath the given paths (and
// list them where they are folders), write nothing, and, as far as the
// kernel's Landlock ABI goes, neither bind nor connect over TCP nor signal
// or reach abstract Unix sockets outside itself. A path that does not exist
// is left out. Answers the ABI whose rules now hold, 0 where the kernel
// offers none, or kNotInForce where it offers one that could not be put in
// force.
constexpr int kNotInForce = -1;
int RestrictFileSystem(std::span<const char* const> readablePaths);

}  // namespace confine
