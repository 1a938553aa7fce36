// SPDX-License-Identifier: GPL-2.0-or-later
// Paints a view a number of times into a pixel buffer of the window's start
// size, for callgrind to count the instructions: the difference between two
// counts, divided by the difference of paints, is one paint's, whatever the
// program's start and the grid's making (a first paint before the counted
// ones) cost. The views: "start" (Alfa 0, Béta 0) and "turned" (30, 45).
//   valgrind --tool=callgrind build/bench/paint_instructions start 11

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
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

}  // namespace

int main(int argc, char** argv) {
  const std::string view = argc == 3 ? argv[1] : "";
  if (view != "start" && view != "turned") {
    std::fprintf(stderr, "usage: paint_instructions start|turned COUNT\n");
    return 2;
  }
  const int count = std::stoi(argv[2]);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  Paint(pixels, 1, 1);
  for (int i = 0; i < count; ++i) Paint(pixels, view == "start" ? 0 : 30, view == "start" ? 0 : 45);
  return pixels[0] == 0 ? 0 : 1;
}
