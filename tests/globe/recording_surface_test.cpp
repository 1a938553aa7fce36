// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/recording_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "picture/bitmap.h"

namespace globe {
namespace {

// Paints one globe twice, straight onto a raster surface and into a recording that is then
// replayed onto a second one, and requires equal pixels. Both buffers have the same size and start
// opaque black, and both paints take the same inputs, so a difference points to the recording or
// its replay.
TEST(Replay, DrawsWhatThePaintItselfDraws) {
  const picture::TBitmap picture(3, 2, std::vector<uint32_t>(6, 0xFF00FF00u));
  const TPaintInputs inputs{.CenterX = 50,
                            .CenterY = 40,
                            .Radius = 30,
                            .Alfa = 20,
                            .Beta = 70,
                            .Background = picture,
                            .GridPen = kGridPen,
                            .OutlinePen = kOutlinePen};
  std::vector<uint32_t> painted(100 * 80, 0xFF000000u);
  TRasterSurface paintedSurface(painted, 100, 80);
  PaintGlobe(paintedSurface, inputs);

  TRecordingSurface recording;
  PaintGlobe(recording, inputs);
  std::vector<uint32_t> replayed(100 * 80, 0xFF000000u);
  TRasterSurface replayedSurface(replayed, 100, 80);
  Replay(recording.Operations(), replayedSurface);
  EXPECT_EQ(replayed, painted);
  // Only after the replay, which needs the operations that this empties.
  recording.Clear();
  EXPECT_TRUE(recording.Operations().empty());
}

}  // namespace
}  // namespace globe
