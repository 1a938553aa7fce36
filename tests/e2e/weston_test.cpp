// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QSize>

#include <memory>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/session.h"
#include "e2e/session_case.h"
#include "e2e/weston_session.h"

// The program natively under weston, which leaves the window's frame to the
// program: the cases that every desktop shares (cases/) and can check
// without sending input, and what only weston shows.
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

namespace {

using WestonWindow = SessionCase;

// The session's start waits for the designed outer size on the screen.
TEST_P(WestonWindow, TheFrameThatQtDrawsIsPartOfTheDesignedOuterSize) {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_EQ(static_cast<TWestonSession&>(*FSession).Window().size(),
            QSize(kOuterWidth, kOuterHeight));
}

INSTANTIATE_TEST_SUITE_P(Sessions, WestonWindow, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
}  // namespace e2e
