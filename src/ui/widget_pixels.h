// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPointF>
#include <QRect>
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

// Where a rectangle of layout pixels lies among the device pixels of its
// window, ratio of them to a layout pixel each way, whole or not: the
// pixels between its corners each rounded to the nearest pixel, as Qt clips
// a widget's painting. Rectangles side by side get pixels side by side.
QRect DeviceRectOf(const QRect& layout, double ratio);

// The device pixels that a rectangle of layout pixels touches.
QRect DevicePixelsTouchedBy(const QRect& layout, double ratio);

// The layout pixels that a rectangle of device pixels touches.
QRect LayoutPixelsTouchedBy(const QRect& device, double ratio);

// The size nearest to a window's, larger on a tie, that is a whole number of
// device pixels each way at a ratio; the size itself at a whole ratio, or
// at one with no such size near.
QSize WholeDevicePixelSize(QSize layout, double ratio);

// The largest size not larger than a window's that is a whole number of
// device pixels each way at a ratio; the size itself at a whole ratio, or at
// one with no such size near.
QSize WholeDevicePixelSizeWithin(QSize layout, double ratio);

// The device pixel under a point in layout pixels.
QPoint DevicePixelAt(const QPointF& layout, double ratio);

// Where the painter of a widget puts its pixels, the widget being layout
// pixels in size and these pixels in the device's, on a 32-bit image of
// 0xAARRGGBB words (the window's backing store on Qt's raster platforms, or
// the pixmap of grab()). Nothing for any other device, or where the
// painter lays the widget out on other pixels.
std::optional<TWidgetPixels> WidgetPixelsOf(const QPainter& painter, QSize layout, QSize pixels);

}  // namespace ui
