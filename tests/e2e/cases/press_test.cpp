// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QPoint>

#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using RightPress = SessionCase;

// At a scale of 2 the pixel under the pointer is twice its place in layout
// pixels, and at a fractional scale the one that the pointer's exact place
// falls in.
TEST_P(RightPress, CentresTheGlobeOnTheOutputPixelUnderThePointer) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const QPoint under = FSession->Press(QPoint(100, 80), TButton::Right);
  EXPECT_TRUE(Shows(0, FSession->StartRadius(), under))
      << "centred on " << under.x() << ", " << under.y();
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RightPress);
INSTANTIATE_TEST_SUITE_P(Sessions, RightPress,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses})), NameOf);

using LeftPress = SessionCase;

// A left press moves the centre and leaves the keyboard's focus in "Alfa:":
// the repaint of the key that steps Alfa up shows the new centre.
TEST_P(LeftPress, MovesTheCentreThatTheNextRepaintShows) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const QPoint under = FSession->Press(QPoint(120, 110), TButton::Left);
  FSession->Key(TKey::Up);
  EXPECT_TRUE(Shows(1, FSession->StartRadius(), under))
      << "Alfa stepped up, centred on " << under.x() << ", " << under.y();
}

// Through X11 without a compositor the uncovered parts show the new centre
// before any repaint (the X11 tests).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LeftPress);
INSTANTIATE_TEST_SUITE_P(
    Sessions, LeftPress,
    testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses, &TCapabilities::Keys})), NameOf);

}  // namespace
}  // namespace e2e
