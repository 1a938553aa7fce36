// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

#include <vector>

#include "ui/events.h"
#include "ui/frame_extents.h"
#include "ui/window_fit.h"

namespace ui {

enum class TAlign { alNone, alTop, alClient };

// A top-level window whose controls are placed in pixels designed for a text
// height of 13 and aligned to its client area.
class TForm : public QWidget {
 public:
  TForm();

  TNotifyEvent OnCreate;
  TNotifyEvent OnResize;
  TCloseEvent OnClose;
  TMouseWheelEvent OnMouseWheel;

  // Runs OnCreate, for the window's device pixels as they are known then.
  void DoCreate();

  // Before the window first shows, fits its client area to the frame that
  // the window manager will add.
  void setVisible(bool visible) override;

 protected:
  // The window's outer bounds, frame and caption included.
  void SetOuterBounds(const QRect& bounds);
  // The colour of the client area, which controls without a colour of their
  // own take.
  void SetColor(const QColor& color);
  // The window's font: a face and a character height in pixels at 96 pixels
  // per inch, scaled to the screen's pixels per inch.
  void SetDesignFont(const QString& face, int pixelHeight);
  // Gives the control its designed bounds; later, when the text height is
  // not 13, ScaleLayout scales them.
  void Place(QWidget* control, const QRect& bounds, TAlign align = TAlign::alNone);
  // Scales every placed control by the font's text height over 13.
  void ScaleLayout();

  void resizeEvent(QResizeEvent* event) override;
  // None of the controls takes the wheel, so a turn over any of them comes
  // here, once.
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct TPlacement {
    QWidget* Control;
    TAlign Align;
    QRect Designed;  // its bounds as designed, scaled to the text height
  };

  // Fits the aligned controls to the client area: the top ones along the
  // top at their own height, the client one in what is left.
  void AlignControls();
  // Runs OnMouseWheel for a turn of the vertical wheel.
  void MouseWheel(const QWheelEvent& event);
  void FocusFirstControl();
  void FitBeforeShowing();
  void FitToMappedFrame();
  void FitToStatedFrame(int withinMs);
  void FitToOwnFrame();
  void FitResizeToDevicePixels();
  void TakeBounds(const std::optional<QRect>& bounds);
  void CreateForShownPixels();
  void PlaceAsDesigned();

  TWindowFit FFit;
  QTimer FResizeFit;  // once the events that came with a new size are handled
  std::unique_ptr<TFrameStatedWatch> FFrameWatch;  // for a frame stated late
  std::vector<TPlacement> FPlacements;
};

}  // namespace ui
