// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stdexcept>

namespace confine {

// A wall that the system offers could not be raised: the process must
// decode nothing. Names the call that failed, what it was for where that
// says more, and its error, as "pivot_root: EPERM".
class TWallNotRaised : public std::runtime_error {
 public:
  TWallNotRaised(const char* call, const char* subject, int error);
};

// Throws TWallNotRaised for the call, with errno as it is.
[[noreturn]] void Fail(const char* call, const char* subject = nullptr);

// Fails unless the call succeeded.
inline void Require(bool succeeded, const char* call, const char* subject = nullptr) {
  if (!succeeded) Fail(call, subject);
}

}  // namespace confine
