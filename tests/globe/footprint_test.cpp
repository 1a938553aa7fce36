// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/footprint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "picture/bitmap.h"

namespace globe {
namespace {

// Checks FootprintOf, which sums up recorded paint operations as a box round the figures and a
// list of the pictures stamped. The first test replays the same recording into a small pixel
// buffer and looks for changed pixels that the footprint leaves out. The other two pin the box
// itself, for a whole globe and for single lines and figures.
constexpr int32_t kWidth = 160, kHeight = 120;
// Must differ from the picture's green and from both pens, or a drawn pixel would pass for an
// untouched one.
constexpr uint32_t kUntouched = 0xFF0A0B0Cu;

struct TViewCase {
  const char* Name;
  int32_t CenterX, CenterY, Radius, Alfa, Beta;
};

// Every pixel that a paint changes lies in its figures' box or under one of
// its pictures, and the box is the outline's, give or take the one pixel
// where a line ends.
TEST(FootprintOf, HoldsEveryPixelThatThePaintDraws) {
  const picture::TBitmap picture(7, 5, std::vector<uint32_t>(35, 0xFF00FF00u));
  const TViewCase cases[] = {
      {"front view", 80, 60, 40, 0, 0},
      {"turned", 70, 50, 45, 33, 57},
      {"cut at the top-left corner", 5, 3, 30, 10, 200},
      {"larger than the buffer", 80, 60, 500, 45, 45},
      {"negative radius", 90, 70, -25, 15, -30},
      {"large negative radius: the outline leaves the grid", 620, 60, -600, 15, -30},
      {"far outside", -1000, 5000, 20, 0, 0},
      {"wrapping coordinates", INT32_MAX - 10, 60, 100, 0, 90},
  };
  for (const TViewCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRecordingSurface recording;
    PaintGlobe(recording, {.CenterX = c.CenterX,
                           .CenterY = c.CenterY,
                           .Radius = c.Radius,
                           .Alfa = c.Alfa,
                           .Beta = c.Beta,
                           .Background = picture,
                           .GridPen = kGridPen,
                           .OutlinePen = kOutlinePen});
    const TFootprint footprint = FootprintOf(recording.Operations());
    ASSERT_EQ(footprint.Pictures.size(), 1u);
    // The background is stamped at the origin even where the globe lies elsewhere, and is told by
    // its generation, not by its pixels.
    EXPECT_EQ(footprint.Pictures[0], (TPictureStamp{0, 0, picture.Generation()}));

    std::vector<uint32_t> pixels(kWidth * kHeight, kUntouched);
    TRasterSurface surface(pixels, kWidth, kHeight);
    // The footprint and the pixels come from one recording, so a difference between them cannot
    // stem from two paints.
    Replay(recording.Operations(), surface);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        // The box is half open: Right and Bottom are the first column and row outside it.
        const bool inFigures = x >= footprint.Figures.Left && x < footprint.Figures.Right &&
                               y >= footprint.Figures.Top && y < footprint.Figures.Bottom;
        const bool underPicture = x < picture.Width() && y < picture.Height();
        if (!inFigures && !underPicture) {
          // Only one direction is checked here: a box that is too large passes, and the next test
          // bounds its size.
          ASSERT_EQ(pixels[y * kWidth + x], kUntouched) << x << "," << y;
        }
      }
    }
  }
}

TEST(FootprintOf, IsTheOutlinesBoxForAWholeGlobe) {
  TRecordingSurface recording;
  const picture::TBitmap none;
  PaintGlobe(recording, {.CenterX = 80,
                         .CenterY = 60,
                         .Radius = 40,
                         .Background = none,
                         .GridPen = kGridPen,
                         .OutlinePen = kOutlinePen});
  const TPixelBox box = FootprintOf(recording.Operations()).Figures;
  // The centre less the radius: 80 - 40 = 40, and 60 - 40 = 20 for the top. Right and bottom may
  // be one more than 120 and 100, for the pixel where a line ends.
  EXPECT_EQ(box.Left, 40);
  EXPECT_EQ(box.Top, 20);
  EXPECT_GE(box.Right, 120);
  EXPECT_LE(box.Right, 121);
  EXPECT_GE(box.Bottom, 100);
  EXPECT_LE(box.Bottom, 101);
}

TEST(FootprintOf, MovesAndLinesOfNoLengthDrawNothing) {
  TRecordingSurface recording;
  recording.MoveTo(5, 5);
  recording.LineTo(5, 5);
  recording.MoveTo(-100, 300);
  // Left and right are both 3, so the ellipse has no width and covers no pixel, though it is 6
  // high.
  recording.Ellipse(3, 3, 3, 9);
  EXPECT_TRUE(FootprintOf(recording.Operations()).Figures.Empty());
  // The line starts at -100,300, where the last move went, as the ellipse does not shift the pen.
  // With the half-open ends, the columns -100 to -98 give the right edge -97, and the rows 299 to
  // 300 the bottom 301.
  recording.LineTo(-98, 299);
  const TPixelBox box = FootprintOf(recording.Operations()).Figures;
  EXPECT_EQ((std::vector<int64_t>{box.Left, box.Top, box.Right, box.Bottom}),
            (std::vector<int64_t>{-100, 299, -97, 301}));
}

}  // namespace
}  // namespace globe
