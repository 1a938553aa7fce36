// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

#include <optional>

namespace ui {
namespace {

std::span<uint32_t> PixelsOf(QImage& image) {
  return {reinterpret_cast<uint32_t*>(image.bits()),
          static_cast<size_t>(image.width()) * static_cast<size_t>(image.height())};
}

std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      return std::nullopt;
  }
}

}  // namespace

TCanvas::TCanvas(QImage& image)
    : globe::TRasterSurface(PixelsOf(image), image.width(), image.height()) {}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

TCanvas& TPaintBox::Canvas() {
  FitImage();
  return *FCanvas;
}

void TPaintBox::FitImage() {
  if (FCanvas && FImage.size() == size()) return;
  FImage = QImage(size(), QImage::Format_RGB32);
  FCanvas = std::make_unique<TCanvas>(FImage);
}

void TPaintBox::Repaint() { repaint(); }

void TPaintBox::paintEvent(QPaintEvent*) {
  FitImage();
  FImage.fill(palette().color(QPalette::Window));
  FCanvas = std::make_unique<TCanvas>(FImage);
  if (OnPaint) OnPaint(this);
  QPainter(this).drawImage(0, 0, FImage);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = MouseButtonOf(event->button());
  if (!button || !OnMouseDown) return;
  const QPoint position = event->position().toPoint();
  OnMouseDown(this, *button, event->modifiers(), position.x(), position.y());
}

}  // namespace ui
