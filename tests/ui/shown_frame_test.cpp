// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/shown_frame.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "globe/footprint.h"

namespace ui {
namespace {

// Checks which rectangle the shown frame asks to repaint. Painted records what was drawn, and
// ChangedBy compares a new footprint with that record.
const QSize kArea(200, 100);

globe::TFootprint Globe(int64_t left, int64_t top, int64_t size, uint64_t picture = 0) {
  return {{left, top, left + size, top + size}, {{0, 0, picture}}};
}

TEST(TShownFrame, ChangesTheBoxesOfOldAndNewFiguresWhenNothingElseChanged) {
  TShownFrame shown;
  EXPECT_EQ(shown.ChangedBy(Globe(10, 10, 20), kArea), QRect(QPoint(), kArea));
  shown.Painted(QRect(QPoint(), kArea), Globe(10, 10, 20), kArea);
  EXPECT_EQ(shown.ChangedBy(Globe(50, 40, 20), kArea), QRect(10, 10, 60, 50));
  // The old box spans 10 to 30 both ways, the new one 190 to 210 across and -5 to 15 down. Their
  // union is cut to the area.
  EXPECT_EQ(shown.ChangedBy(Globe(190, -5, 20), kArea), QRect(10, 0, 190, 30));
  EXPECT_EQ(shown.ChangedBy(Globe(50, 40, 20, 7), kArea), QRect(QPoint(), kArea));
  EXPECT_EQ(shown.ChangedBy(Globe(50, 40, 20), QSize(300, 100)), QRect(0, 0, 300, 100));
}

TEST(TShownFrame, APaintOfPartOfTheFiguresKeepsTheRestInMind) {
  TShownFrame shown;
  shown.Painted(QRect(QPoint(), kArea), Globe(10, 10, 20), kArea);
  shown.Painted(QRect(0, 0, 15, 15), Globe(100, 50, 10), kArea);
  // The paint covered only a corner of the old figure, so its box still counts: 10 to 110 across,
  // 10 to 60 down.
  EXPECT_EQ(shown.ChangedBy(Globe(100, 50, 10), kArea), QRect(10, 10, 100, 50));
  shown.Painted(QRect(0, 0, 15, 15), Globe(100, 50, 10, 7), kArea);
  EXPECT_EQ(shown.ChangedBy(Globe(100, 50, 10, 7), kArea), QRect(QPoint(), kArea));
}

}  // namespace
}  // namespace ui
