// SPDX-License-Identifier: GPL-2.0-or-later
#include <memory>
#include <vector>

#include "e2e/session.h"
#include "e2e/weston_session.h"

// The program natively under weston, which leaves the window's frame to the
// program: the cases that every desktop shares (cases/) and can check
// without sending input.
namespace e2e {

std::vector<TSessionKind> Sessions() {
  return {{"WestonNative1",
           true,
           1,
           {.Keys = false, .Presses = false, .Closes = false, .Wheels = false}}};
}

std::unique_ptr<TSession> MakeSession(const TSessionKind& kind) {
  return std::make_unique<TWestonSession>(kind);
}

}  // namespace e2e
