// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/designed_window.h"

#include "globe/painter.h"
#include "globe/raster_surface.h"

namespace e2e {

std::vector<uint32_t> ExpectedView(int32_t width, int32_t height, int32_t alfa, int32_t radius) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000);
  globe::TRasterSurface surface(pixels, width, height);
  const picture::TBitmap empty;
  globe::PaintGlobe(surface, {.CenterX = width / 2,
                              .CenterY = height / 2,
                              .Radius = radius,
                              .Alfa = alfa,
                              .Background = empty,
                              .GridPen = globe::kGridPen,
                              .OutlinePen = globe::kOutlinePen});
  return pixels;
}

}  // namespace e2e
