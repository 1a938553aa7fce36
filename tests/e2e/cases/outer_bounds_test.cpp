// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "e2e/designed_window.h"
#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using OuterBounds = SessionCase;

// The window takes its designed outer size, frame included where the
// program knows its frame, and its designed place where the desktop keeps
// it there.
TEST_P(OuterBounds, AreTheDesigned) {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  const TCapabilities& can = GetParam().Can;
  const QRect bounds = FSession->OuterBounds();
  const QSize designed = DesignedOuterSize(GetParam().Scale);
  EXPECT_EQ(bounds.size(), designed)
      << (can.KnowsItsFrame ? "frame included: " : "the client area: ") << bounds.width() << " x "
      << bounds.height() << ", not " << designed.width() << " x " << designed.height();
  if (can.Placed) {
    EXPECT_EQ(bounds.topLeft(), QPoint(kOuterLeft, kOuterTop))
        << "at " << bounds.x() << ", " << bounds.y();
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, OuterBounds, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
}  // namespace e2e
