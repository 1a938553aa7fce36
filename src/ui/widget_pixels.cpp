// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/widget_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace ui {
namespace {

QImage* ImageOf(const QPainter& painter) {
  QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  switch (image->format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return image;
    default:
      return nullptr;
  }
}

// Where the widget's top-left pixel lies in the image, when the painter
// enlarges the widget by scale and moves it by whole pixels.
std::optional<QPoint> OriginOf(const QPainter& painter, int scale) {
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxScale || transform.m11() != scale ||
      transform.m22() != scale) {
    return std::nullopt;
  }
  const double dx = transform.dx();
  const double dy = transform.dy();
  if (dx != std::floor(dx) || dy != std::floor(dy)) return std::nullopt;
  return QPoint(static_cast<int>(dx), static_cast<int>(dy));
}

}  // namespace

std::optional<TWidgetPixels> WidgetPixelsOf(const QPainter& painter, QSize pixels, int scale) {
  QImage* image = ImageOf(painter);
  const std::optional<QPoint> origin = OriginOf(painter, scale);
  if (!image || !origin || !image->rect().contains(QRect(*origin, pixels))) return std::nullopt;
  const qsizetype stride = image->bytesPerLine() / 4;
  const qsizetype first = origin->y() * stride + origin->x();
  auto* words = reinterpret_cast<uint32_t*>(image->bits());
  return TWidgetPixels{{words + first, static_cast<size_t>(image->height() * stride - first)},
                       static_cast<int32_t>(stride)};
}

}  // namespace ui
