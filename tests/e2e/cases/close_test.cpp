// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

using Close = SessionCase;

TEST_P(Close, TheDesktopsCloseEndsTheProgramWithExitCodeZero) {
  StartShowingAFrame();
  // A fatal failure in a helper returns only from that helper: without this check the test would
  // go on to close a window that may never have shown.
  if (HasFatalFailure()) return;
  FSession->Close();
  // The log is read only where the codes differ.
  EXPECT_EQ(FSession->ExitCode(10s), 0) << "the program said: " << FSession->ProgramLog();
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Close);
INSTANTIATE_TEST_SUITE_P(Sessions, Close,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Closes})), NameOf);

}  // namespace
}  // namespace e2e
