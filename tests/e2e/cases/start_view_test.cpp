// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using StartView = SessionCase;

// The window's first frame is the painter's start view, one picture pixel an
// output pixel, at the start radius of the output's scale.
TEST_P(StartView, IsThePaintersPixelForPixel) {
  StartShowingTheStartView();
  PrintSince("start to the first frame seen on the output", FSession->Started());
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StartView);
INSTANTIATE_TEST_SUITE_P(Sessions, StartView,
                         testing::ValuesIn(SessionsThatCan(&TCapabilities::PixelForPixel)), NameOf);

using DevicePixelRatio = SessionCase;

// Qt warns of a device pixel ratio that it took too late: the window would
// then show at the wrong ratio until its next change.
TEST_P(DevicePixelRatio, IsNeverTakenTooLate) {
  StartShowingAFrame();
  if (HasFatalFailure()) return;
  EXPECT_EQ(FSession->ProgramLog().find("device pixel ratio"), std::string::npos)
      << FSession->ProgramLog();
}

INSTANTIATE_TEST_SUITE_P(Sessions, DevicePixelRatio, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
}  // namespace e2e
