// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/session_case.h"
#include "e2e/views.h"

namespace e2e {
namespace {

// The picture with a part of it taken from another.
QImage WithPartOf(QImage picture, const QImage& other, const TPart& part) {
  for (int y = part.Y; y < part.Y + part.Height; ++y) {
    for (int x = part.X; x < part.X + part.Width; ++x) picture.setPixel(x, y, other.pixel(x, y));
  }
  return picture;
}

using Uncover = SessionCase;

// A left press moves the centre without a repaint: what another window
// uncovers shows the new view, the rest the old one.
TEST_P(Uncover, ShowsTheNewCentreWhereAnotherWindowPassedAfterALeftPress) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const QImage before = FSession->Area();
  const QPoint under = FSession->Press(QPoint(120, 110), TButton::Left);
  const TPart passed{20, 20, 220, 200};
  FSession->PassOver(passed);
  const QImage newView = ExpectedView(before.size(), under, 0, FSession->StartRadius());
  const QImage expected = WithPartOf(before, newView, passed);
  EXPECT_TRUE(WaitFor([&] { return FSession->Area() == expected; }))
      << "the part uncovered at the new centre, the rest as before";
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Uncover);
INSTANTIATE_TEST_SUITE_P(
    Sessions, Uncover,
    testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses, &TCapabilities::Exposes})), NameOf);

using Restore = SessionCase;

// Brought back from minimised, the window shows the centre of the last left
// press whole.
TEST_P(Restore, FromMinimisedShowsTheCentreOfTheLastLeftPress) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const QPoint under = FSession->Press(QPoint(300, 200), TButton::Left);
  FSession->MinimiseAndRestore();
  EXPECT_TRUE(Shows(0, FSession->StartRadius(), under)) << "restored at the new centre";
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Restore);
INSTANTIATE_TEST_SUITE_P(Sessions, Restore,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses,
                                                            &TCapabilities::Exposes,
                                                            &TCapabilities::Minimises})),
                         NameOf);

}  // namespace
}  // namespace e2e
