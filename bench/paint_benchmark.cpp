// SPDX-License-Identifier: GPL-2.0-or-later
// How long one whole paint takes: the grid's arithmetic alone (recorded
// operations) and the paint into a pixel buffer for views whose figures lie
// mostly or wholly outside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "globe/surface.h"
#include "picture/bitmap.h"

namespace {

constexpr int32_t kWidth = 565;
constexpr int32_t kHeight = 512;

// Only the centre, radius and angles vary between views. The pens are fixed and the callers pass
// an empty bitmap, so differences in time come from the geometry and the surface.
globe::TPaintInputs View(const picture::TBitmap& background, int32_t centerX, int32_t centerY,
                         int32_t radius, int32_t alfa, int32_t beta) {
  return {.CenterX = centerX,
          .CenterY = centerY,
          .Radius = radius,
          .Alfa = alfa,
          .Beta = beta,
          .Background = background,
          .GridPen = globe::kGridPen,
          .OutlinePen = globe::kOutlinePen};
}

void RecordStartView(benchmark::State& state) {
  const picture::TBitmap background;
  for (auto _ : state) {
    // A new surface for each iteration keeps the recording from growing over the run.
    globe::TRecordingSurface surface;
    globe::PaintGlobe(surface, View(background, 282, 256, 219, 0, 0));
    benchmark::DoNotOptimize(surface.Operations().data());
  }
}
BENCHMARK(RecordStartView)->Unit(benchmark::kMillisecond);

void PaintIntoBuffer(benchmark::State& state, int32_t centerX, int32_t centerY, int32_t radius) {
  const picture::TBitmap background;
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (auto _ : state) {
    // The erase is timed along with the paint here, unlike in PaintGlobeAlone; the buffer's
    // allocation above the loop is not.
    std::fill(pixels.begin(), pixels.end(), globe::PixelFromColor(globe::clBlack));
    globe::TRasterSurface surface(pixels, kWidth, kHeight);
    globe::PaintGlobe(surface, View(background, centerX, centerY, radius, 30, 45));
    benchmark::DoNotOptimize(pixels.data());
  }
}
// The globe lies wholly inside the buffer: 63 to 501 across and 37 to 475 down.
BENCHMARK_CAPTURE(PaintIntoBuffer, StartView, 282, 256, 219)->Unit(benchmark::kMillisecond);
// The centre is in view, but the outline runs far beyond every edge of the buffer.
BENCHMARK_CAPTURE(PaintIntoBuffer, LargestRadius, 282, 256, INT32_MAX)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintIntoBuffer, FarCentre, INT32_MIN, INT32_MAX, 219)
    ->Unit(benchmark::kMillisecond);
// The globe's box ends at INT32_MIN + INT32_MAX = -1, one column left of the buffer, so even this
// radius brings nothing into view.
BENCHMARK_CAPTURE(PaintIntoBuffer, FarCentreLargestRadius, INT32_MIN, INT32_MAX, INT32_MAX)
    ->Unit(benchmark::kMillisecond);

// PaintGlobe alone, without the erase before it, at the window's start size
// and maximised at 4K, the globe filling the height.
void PaintGlobeAlone(benchmark::State& state, int32_t width, int32_t height) {
  const picture::TBitmap background;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (auto _ : state) {
    globe::TRasterSurface surface(pixels, width, height);
    // Three sevenths of the height repeats the start view's proportion: 3 * 512 / 7 = 219, and
    // 2100 gives 900. Multiplying first matters, as 3 / 7 would be zero in integers. From the
    // second iteration on, the paint lands on the previous one's pixels.
    globe::PaintGlobe(surface, View(background, width / 2, height / 2, 3 * height / 7, 30, 45));
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK_CAPTURE(PaintGlobeAlone, 565x512, 565, 512)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PaintGlobeAlone, 3840x2100, 3840, 2100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
