// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

#include <memory>

#include "globe/footprint.h"
#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "ui/events.h"
#include "ui/shown_frame.h"
#include "ui/widget_pixels.h"

class QExposeEvent;
class QPainter;

namespace ui {

// What OnPaint draws on: the drawing surface of the area.
using TCanvas = globe::TSurface;

// A drawing area: it takes no focus, fills itself with its window's colour
// before each paint and lets OnPaint draw on its canvas.
class TPaintBox : public QWidget {
 public:
  explicit TPaintBox(QWidget* parent);

  TNotifyEvent OnPaint;
  // Each press of a button, at the device pixel under the pointer; the
  // second press of a double click is a press too (Qt's default).
  TMouseEvent OnMouseDown;

  // During a paint, the canvas that the paint goes to; outside a paint, one
  // over an image of the area that is never shown.
  TCanvas& Canvas();

  // The area's size in device pixels, the canvas's pixels: its layout size
  // times its window's device pixel ratio, as its place in the window
  // rounds.
  int32_t Width() const;
  int32_t Height() const;

  // Runs the paint at once and shows the whole area, painting only the
  // pixels that it can change. Does nothing while its window is not shown
  // (Qt paints no hidden widget), nor before Qt first paints it (a window
  // system may show a window only after Qt has made its first frame).
  void Repaint();

 protected:
  // Runs the paint, unless Repaint already has, and draws it over the
  // asked region.
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // Starts watching the window for the parts that the window system reports
  // uncovered, and for presses that it was left.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A press at a point of the window, in layout pixels, on the device pixel
  // under it.
  void Press(const QMouseEvent& event, QPointF inWindow);
  // Takes a press that its window was left, where it falls on the area's
  // device pixels; whether it did.
  bool TakeAPressOnItsPixels(QMouseEvent& event);
  // Device pixels per layout pixel: the window's own device pixel ratio (2
  // on a Wayland output of scale 2, 1.25 on one of 125 % from Qt 6.5 on; 1 on
  // X11, where Qt's own scaling is off and the layout is in device pixels
  // already).
  double Ratio() const;
  // Where the area lies in its window: in layout pixels, and in the window's
  // device pixels.
  QRect InWindow() const;
  QRect DeviceRect() const;
  QSize Pixels() const;
  QRect LayoutPixelsOf(const QRect& pixels) const;
  QRegion AreaPixelsOf(const QRegion& layout) const;
  void NoteRatio();
  void ShowWholeArea();
  // Runs OnPaint, keeping its operations and their footprint.
  void RecordPaint();
  // Erases each rectangle of the region (in the area's pixels) and draws the
  // paint into it, straight into the pixels that the painter paints on.
  void PaintInPlace(const TWidgetPixels& target, const QRegion& region);
  // Erases and draws the whole area on its own image, which the painter
  // then copies.
  void PaintThroughImage(QPainter& painter);
  void FitImage();
  void PaintUncovered(const QExposeEvent& event);

  globe::TRecordingSurface FRecording;
  globe::TFootprint FFootprint;
  bool FRecordingPaint = false;  // OnPaint is running: the canvas records
  bool FPaintRecorded = false;   // Repaint has run the paint its repaint shows
  TShownFrame FShown;
  double FRatio = 0;  // of the last paint; 0 before the first
  QImage FImage;
  std::unique_ptr<globe::TRasterSurface> FImageCanvas;
};

}  // namespace ui
