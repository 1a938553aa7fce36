// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QPoint>

#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using Wheel = SessionCase;

// A notch is 120 of the wheel's delta, a tenth of it added to the radius.
TEST_P(Wheel, ANotchUpGrowsTheRadiusByTwelve) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  FSession->WheelUp(QPoint(300, 300));
  EXPECT_TRUE(Shows(0, FSession->StartRadius() + 12)) << "one notch of the wheel";
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Wheel);
INSTANTIATE_TEST_SUITE_P(Sessions, Wheel,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Wheels})), NameOf);

}  // namespace
}  // namespace e2e
