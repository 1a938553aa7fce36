// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/widget_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace ui {
namespace {

QImage* ImageOf(const QPainter& painter) {
  // A painter that is not active has no engine.
  QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  // WidgetPixelsOf() hands the pixels out as 32-bit words, so only formats that store one such
  // word per pixel pass.
  switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return image;
    default:
      return nullptr;
  }
}

// The pixels between two corners, each rounded to the nearest pixel.
QRect Between(const QPointF& topLeft, const QPointF& bottomRight) {
  // QRect takes its second corner as the last pixel inside, while bottomRight is the edge just
  // past it.
  return QRect(topLeft.toPoint(), bottomRight.toPoint() - QPoint(1, 1));
}

// Where the painter lays the widget out in the image: its pixels, when the
// painter only enlarges and moves it.
std::optional<QRect> DeviceRectIn(const QPainter& painter, QSize layout) {
  const QTransform transform = painter.deviceTransform();
  // Anything beyond moving and scaling, such as rotation or shear, is refused, and so is
  // mirroring, which gives a negative factor.
  if (transform.type() > QTransform::TxScale || transform.m11() <= 0 || transform.m22() <= 0) {
    return std::nullopt;
  }
  return Between(transform.map(QPointF()), transform.map(QPointF(layout.width(), layout.height())));
}

}  // namespace

QRect DeviceRectOf(const QRect& layout, double ratio) {
  // As a QRectF, the right edge is x + width, not QRect's last pixel. At ratio 1.5, x 1 and width
  // 3 give edges 1.5 and 6, so pixels 2 to 5, and a neighbour from x 4 starts at 6.
  const QRectF bounds(layout);
  return Between(bounds.topLeft() * ratio, bounds.bottomRight() * ratio);
}

QRect DevicePixelsTouchedBy(const QRect& layout, double ratio) {
  const QRectF bounds(layout);
  // Rounds outwards where DeviceRectOf() rounds to the nearest: edges 1.5 and 6 give pixels 1 to
  // 5, the partly touched first one included.
  return QRectF(bounds.topLeft() * ratio, bounds.bottomRight() * ratio).toAlignedRect();
}

QRect LayoutPixelsTouchedBy(const QRect& device, double ratio) {
  const QRectF bounds(device);
  return QRectF(bounds.topLeft() / ratio, bounds.bottomRight() / ratio).toAlignedRect();
}

namespace {

// A scale in quarters (125, 150, 175 %) has a whole length at most two
// layout pixels away, one in eighths four; one in finer steps is left be
// rather than grow or shrink the window by much.
constexpr int kFurthest = 4;

bool IsWholeAt(int length, double ratio) {
  // The product of a length and a fractional ratio may miss a whole number by a rounding error,
  // hence the tolerance.
  constexpr double kWhole = 1e-6;
  const double pixels = length * ratio;
  return length > 0 && std::fabs(pixels - std::round(pixels)) < kWhole;
}

int WholeDevicePixelLength(int layout, double ratio) {
  for (int step = 0; step <= kFurthest; ++step) {
    // The larger length is tried first, which settles ties. At 1.25, 102 gives 127.5 pixels; 103
    // and 101 fail too, then 104 gives 130 and wins over 100.
    for (const int length : {layout + step, layout - step}) {
      if (IsWholeAt(length, ratio)) return length;
    }
  }
  return layout;
}

int WholeDevicePixelLengthWithin(int layout, double ratio) {
  // Only looks downwards: at 1.25, 103 becomes 100, which is 125 pixels, though 104 is nearer.
  for (int length = layout; length >= layout - kFurthest; --length) {
    if (IsWholeAt(length, ratio)) return length;
  }
  return layout;
}

}  // namespace

QSize WholeDevicePixelSize(QSize layout, double ratio) {
  return {WholeDevicePixelLength(layout.width(), ratio),
          WholeDevicePixelLength(layout.height(), ratio)};
}

QSize WholeDevicePixelSizeWithin(QSize layout, double ratio) {
  return {WholeDevicePixelLengthWithin(layout.width(), ratio),
          WholeDevicePixelLengthWithin(layout.height(), ratio)};
}

QPoint DevicePixelAt(const QPointF& layout, double ratio) {
  // Rounds down rather than towards zero, so a point just left of or above the origin gives pixel
  // -1, not 0.
  return {static_cast<int>(std::floor(layout.x() * ratio)),
          static_cast<int>(std::floor(layout.y() * ratio))};
}

std::optional<TWidgetPixels> WidgetPixelsOf(const QPainter& painter, QSize layout, QSize pixels) {
  QImage* image = ImageOf(painter);
  const std::optional<QRect> laidOut = DeviceRectIn(painter, layout);
  // The containment check keeps the first index and the span below inside the image's memory.
  if (!image || !laidOut || laidOut->size() != pixels || !image->rect().contains(*laidOut)) {
    return std::nullopt;
  }
  const qsizetype stride = image->bytesPerLine() / 4;
  const qsizetype first = laidOut->y() * stride + laidOut->x();
  auto* words = reinterpret_cast<uint32_t*>(image->bits());
  // The span runs to the end of the image, not of the widget, so its rows also hold pixels beside
  // the widget. With a stride of 100 and 50 rows, a widget at (10, 5) starts at word 510 and gets
  // 4490 words.
  return TWidgetPixels{{words + first, static_cast<size_t>(image->height() * stride - first)},
                       static_cast<int32_t>(stride)};
}

}  // namespace ui
