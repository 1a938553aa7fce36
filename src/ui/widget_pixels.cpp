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
// only moves the widget's pixels by whole pixels.
std::optional<QPoint> OriginOf(const QPainter& painter) {
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate) return std::nullopt;
  const double dx = transform.dx();
  const double dy = transform.dy();
  if (dx != std::floor(dx) || dy != std::floor(dy)) return std::nullopt;
  return QPoint(static_cast<int>(dx), static_cast<int>(dy));
}

}  // namespace

std::optional<TWidgetPixels> WidgetPixelsOf(const QPainter& painter, QSize size) {
  QImage* image = ImageOf(painter);
  const std::optional<QPoint> origin = OriginOf(painter);
  if (!image || !origin || !image->rect().contains(QRect(*origin, size))) return std::nullopt;
  const qsizetype stride = image->bytesPerLine() / 4;
  const qsizetype first = origin->y() * stride + origin->x();
  auto* pixels = reinterpret_cast<uint32_t*>(image->bits());
  return TWidgetPixels{{pixels + first, static_cast<size_t>(image->height() * stride - first)},
                       static_cast<int32_t>(stride)};
}

}  // namespace ui
