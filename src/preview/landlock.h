// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <span>

namespace confine {

// Lets the process and its threads read only beneath the given paths (and
// list them where they are folders), write nothing, and, as far as the
// kernel's Landlock ABI goes, neither bind nor connect over TCP nor signal
// or reach abstract Unix sockets outside itself. A path that does not exist
// is left out. Answers the ABI whose rules now hold, or 0 where the kernel
// offers none; throws TWallNotRaised where it offers one whose rules could
// not be put in force.
int RestrictFileSystem(std::span<const char* const> readablePaths);

}  // namespace confine
