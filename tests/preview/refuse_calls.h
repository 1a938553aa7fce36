// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

// Stands a process in for one on a system that lacks some system calls.
namespace confine::testing {

struct TRefusal {
  uint32_t Call;  // the call's number
  int Error;      // what the call answers: ENOSYS where the kernel lacks it
};

// Installs a filter of the process's own that answers each call of the list
// with its error, for the process and every program it runs; false where the
// filter could not be installed.
bool RefuseCalls(std::span<const TRefusal> refusals);

}  // namespace confine::testing
