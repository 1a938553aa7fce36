// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

// Stands a process in for one on a system that lacks some system calls, or
// refuses some of their uses.
namespace confine::testing {

struct TRefusal {
  uint32_t Call;  // the call's number
  int Error;      // what the call answers: ENOSYS where the kernel lacks it
  // Where Mask is not 0, only the calls whose argument of the index, in its
  // low 32 bits, has exactly Value under Mask are refused; the others go
  // through.
  unsigned Argument = 0;
  uint32_t Mask = 0;
  uint32_t Value = 0;
};

// Installs a filter of the process's own that answers each call of the list
// with its error, for the process and every program it runs; false where the
// filter could not be installed.
bool RefuseCalls(std::span<const TRefusal> refusals);

}  // namespace confine::testing
