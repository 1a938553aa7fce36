// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "globe/raster_surface.h"
#include "ui/events.h"

namespace ui {

// The drawing surface over an image of the drawing area.
class TCanvas : public globe::TRasterSurface {
 public:
  explicit TCanvas(QImage& image);
};

// A drawing area: it takes no focus, fills itself with its window's colour
// before each paint and lets OnPaint draw on its canvas.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent);

  TNotifyEvent OnPaint;
  TMouseEvent OnMouseDown;

  // The canvas of the area's image; a paint starts it anew.
  TCanvas& Canvas();

  // Erases the area and paints it at once. Does nothing while its window is
  // not shown (Qt paints no hidden widget); the second press of a double
  // click reaches OnMouseDown as a press (Qt's default).
  void Repaint();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void FitImage();

  QImage FImage;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace ui
