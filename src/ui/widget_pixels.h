// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QSize>

#include <cstdint>
#include <optional>
#include <span>

class QPainter;

namespace ui {

// A widget's pixels inside a larger image: its top-left pixel first, rows
// Stride words apart.
struct TWidgetPixels {
  std::span<uint32_t> Pixels;
  int32_t Stride = 0;
};

// Where the painter of a widget puts its pixels, when it paints scale image
// pixels per widget pixel each way, the widget's pixels having this size, on a
// 32-bit image of 0xAARRGGBB words (the window's backing store on Qt's
// raster platforms, or the pixmap of grab()). Nothing for any other device.
std::optional<TWidgetPixels> WidgetPixelsOf(const QPainter& painter, QSize pixels, int scale);

}  // namespace ui
