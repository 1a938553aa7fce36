// SPDX-License-Identifier: GPL-2.0-or-later
// One paint into a pixel buffer of the window's start size, for callgrind to
// count its instructions: the start view, then a turned one. The grid is
// made by a first paint before either, as the window's first paint makes it.
//   valgrind --tool=callgrind --toggle-collect='PaintStartView*' build/bench/paint_instructions
//   valgrind --tool=callgrind --toggle-collect='PaintTurnedView*' build/bench/paint_instructions

#include <cstddef>
#include <cstdint>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "picture/bitmap.h"

namespace {

constexpr int32_t kWidth = 565;
constexpr int32_t kHeight = 512;

void Paint(std::vector<uint32_t>& pixels, int32_t alfa, int32_t beta) {
  const picture::TBitmap background;
  globe::TRasterSurface surface(pixels, kWidth, kHeight);
  globe::PaintGlobe(surface, {.CenterX = 282,
                              .CenterY = 256,
                              .Radius = 219,
                              .Alfa = alfa,
                              .Beta = beta,
                              .Background = background,
                              .GridPen = globe::kGridPen,
                              .OutlinePen = globe::kOutlinePen});
}

[[gnu::noinline]] void PaintStartView(std::vector<uint32_t>& pixels) { Paint(pixels, 0, 0); }

[[gnu::noinline]] void PaintTurnedView(std::vector<uint32_t>& pixels) { Paint(pixels, 30, 45); }

}  // namespace

int main() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  Paint(pixels, 1, 1);
  PaintStartView(pixels);
  PaintTurnedView(pixels);
  return pixels[0] == 0 ? 0 : 1;
}
