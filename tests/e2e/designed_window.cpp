// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/designed_window.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "picture/bitmap.h"
#include "picture/mul_div.h"

namespace e2e {

// Works out the expected window apart from the running program: lengths fitted to whole output
// pixels, a layout scaled by text height, and the globe painted into memory. LayoutFor takes its
// edges through OutputPixelEdge, and StartRadius is its result for the design text height.
int OutputPixelEdge(double layout, double scale) {
  return static_cast<int>(std::floor(layout * scale + 0.5 + 1e-6));
}

// Searches outwards, the larger length first: 573 at 1.5 gives 859.5, so 574 (861) is taken before
// 572 (858). A designed length that is not negative ends the search at 0 at the latest.
int NearestWholeLength(int designed, double scale) {
  const auto whole = [&](int length) { return std::floor(length * scale) == length * scale; };
  for (int off = 0;; ++off) {
    if (whole(designed + off)) return designed + off;
    if (whole(designed - off)) return designed - off;
  }
}

TScaledLayout LayoutFor(int textHeight, double scale) {
  const int top = picture::MulDiv(kPanelHeight, textHeight, kDesignTextHeight).value();
  const int bottom =
      picture::MulDiv(kPanelHeight + kDesignedAreaHeight, textHeight, kDesignTextHeight).value();
  // Each edge is rounded by itself, then subtracted: at 1.5, 41 and 553 fall on 62 and 830, so the
  // height is 768 and the radius 2304 / 7 = 329.
  const int height = OutputPixelEdge(bottom, scale) - OutputPixelEdge(top, scale);
  return {textHeight, top, 3 * height / 7};
}

int32_t StartRadius(double scale) { return LayoutFor(kDesignTextHeight, scale).StartRadius; }

std::vector<uint32_t> ExpectedViewAt(int32_t width, int32_t height, int32_t centerX,
                                     int32_t centerY, int32_t alfa, int32_t radius) {
  // Opaque black to begin with; the width is widened first so that the product cannot overflow 32
  // bits.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000);
  globe::TRasterSurface surface(pixels, width, height);
  const picture::TBitmap empty;
  globe::PaintGlobe(surface, {.CenterX = centerX,
                              .CenterY = centerY,
                              .Radius = radius,
                              .Alfa = alfa,
                              .Background = empty,
                              .GridPen = globe::kGridPen,
                              .OutlinePen = globe::kOutlinePen});
  return pixels;
}

}  // namespace e2e
