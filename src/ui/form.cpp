// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/form.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWheelEvent>
#include <QWindow>

#include <optional>

#include "picture/mul_div.h"
#include "ui/events.h"
#include "ui/frame_extents.h"
#include "ui/widget_pixels.h"

namespace ui {
namespace {

constexpr int kDesignPixelsPerInch = 96;
constexpr int kDesignTextHeight = 13;
constexpr int kFrameWaitMs = 500;

// A layout's number scaled by numerator over denominator, -1 where the
// result is no int32_t, as the system's MulDiv answers.
int MulDiv(int n, int numerator, int denominator) {
  return picture::MulDiv(n, numerator, denominator).value_or(-1);
}

QRect Scaled(const QRect& bounds, int numerator, int denominator) {
  const int left = MulDiv(bounds.x(), numerator, denominator);
  const int top = MulDiv(bounds.y(), numerator, denominator);
  const int right = MulDiv(bounds.x() + bounds.width(), numerator, denominator);
  const int bottom = MulDiv(bounds.y() + bounds.height(), numerator, denominator);
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

void TForm::SetColor(const QColor& color) {
  QPalette colored = palette();
  colored.setColor(QPalette::Window, color);
  setPalette(colored);
  setAutoFillBackground(true);
}

void TForm::DoCreate() {
  FCreatedRatio = devicePixelRatio();
  if (OnCreate) OnCreate(this);
}

void TForm::SetOuterBounds(const QRect& bounds) {
  FOuterBounds = bounds;
  move(bounds.topLeft());
  resize(bounds.size());
}

void TForm::SetDesignFont(const QString& face, int pixelHeight) {
  QFont designFont(face);
  designFont.setPixelSize(MulDiv(pixelHeight, logicalDpiY(), kDesignPixelsPerInch));
  setFont(designFont);
}

void TForm::Place(QWidget* control, const QRect& bounds, TAlign align) {
  control->setGeometry(bounds);
  FPlacements.push_back({control, align, bounds});
}

void TForm::ScaleLayout() {
  const int textHeight = QFontMetrics(font()).height();
  if (textHeight == kDesignTextHeight) return;
  for (TPlacement& placement : FPlacements) {
    placement.Designed = Scaled(placement.Designed, textHeight, kDesignTextHeight);
    placement.Control->setGeometry(placement.Designed);
  }
}

void TForm::setVisible(bool visible) {
  if (visible) FitOuterSize();
  QWidget::setVisible(visible);
  if (visible) {
    FocusFirstControl();
    FitOuterSizeToMappedFrame();
    FitOuterSizeToOwnFrame();
    WatchExposes();
  }
}

// A Wayland compositor sends keys along with its focus, and Qt makes the
// window active only after a round trip to the compositor; until then a key
// goes to the window's focus widget, which is none before the window was
// first active. The first control in the tab order has the focus as the form
// shows, as it would have once the window is active.
void TForm::FocusFirstControl() {
  if (!focusWidget()) focusNextPrevChild(true);
}

void TForm::WatchExposes() {
  if (FExposesWatched) return;
  FExposesWatched = true;
  windowHandle()->installEventFilter(this);
}

// Qt exposes a window as it first shows it, and again at a new device pixel
// ratio; the form is then fitted to its pixels before it is painted.
bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    if (!FShownOnce) {
      FShownOnce = true;
      CreateForShownPixels();
    }
    FitToDevicePixels();
  }
  return QWidget::eventFilter(watched, event);
}

// A Wayland compositor tells a window its device pixel ratio (125 %, say)
// only once it shows it; until then Qt takes the screen's (200 %). A form
// created at another ratio than the one its window first shows at is
// created again for those pixels, as designed, and then laid out as after a
// resize, before anything of it is painted: nothing of the first creation
// has been seen or used by then.
void TForm::CreateForShownPixels() {
  if (devicePixelRatio() == FCreatedRatio) return;
  PlaceAsDesigned();
  DoCreate();
  AlignControls();
  if (OnResize) OnResize(this);
}

// A compositor draws a window at a fractional scale (150 %, say) into its
// size times the scale in output pixels: where that is no whole number, it
// resamples the window's buffer, and lines a pixel wide come out doubled or
// dropped. The window is then made the nearest size that is whole, once
// for each ratio, counting the frame that the program draws itself (Qt's
// title bar, where the compositor leaves the frame to the program, as GNOME
// does): where the compositor then sets the size itself (KWin keeps a
// window's size through a change of scale), it has the last word, rather
// than the two resizing each other for ever.
void TForm::FitToDevicePixels() {
  const double ratio = devicePixelRatio();
  if (ratio == FFittedRatio) return;
  FFittedRatio = ratio;
  const QMargins drawnFrame = windowHandle()->frameMargins();
  const QSize fitted = WholeDevicePixelSize(size().grownBy(drawnFrame), ratio).shrunkBy(drawnFrame);
  if (fitted != size()) resize(fitted);
}

void TForm::PlaceAsDesigned() {
  for (const TPlacement& placement : FPlacements) {
    placement.Control->setGeometry(placement.Designed);
  }
}

// The window manager adds its frame around the client area; the client area
// is made that much smaller before the window first shows, so that the
// outer size is the designed one and the first OnResize sees the real
// client area.
void TForm::FitOuterSize() {
  if (FOuterSizeFitted || FOuterBounds.isEmpty()) return;
  FOuterSizeFitted = true;
  FFrame = RequestFrameExtents(this);
  // Once the window exists, its position is the client area's too.
  setGeometry(FOuterBounds.marginsRemoved(FFrame.value_or(QMargins())));
}

// A window manager that does not say its frame beforehand (KWin), or that
// answers before it has made the frame (GNOME 48 answers none, then puts a
// title bar on), states it once it has mapped the window; the frame stated
// then wins, and the client area is fitted to it once: where none was said
// beforehand, before the first paint if it shows within half a second; else
// as soon as it is stated, however late (a busy machine may take seconds),
// while the program runs on. A frame of nothing is fitted too, and the
// watch goes on: it may be an answer that came late, before the real frame.
void TForm::FitOuterSizeToMappedFrame() {
  if (FMappedFrameWatched) return;
  FMappedFrameWatched = true;
  if (!FFrame && FitToStatedFrame(kFrameWaitMs) && !FFrame->isNull()) return;
  FFrameWatch = std::make_unique<TFrameStatedWatch>(
      this, [this] { return !FitToStatedFrame(0) || FFrame->isNull(); });
}

// Whether the window manager has stated a frame other than the one the
// client area is fitted to; the client area is then fitted to it.
bool TForm::FitToStatedFrame(int withinMs) {
  const std::optional<QMargins> frame = FrameExtentsOnceMapped(this, withinMs);
  if (!frame || frame == FFrame) return false;
  FFrame = frame;
  setGeometry(FOuterBounds.marginsRemoved(*frame));
  return true;
}

// On Wayland without a frame from the compositor (weston, GNOME), Qt draws
// the frame round the client area itself, and knows it once the window
// shows: the client area is then fitted once.
void TForm::FitOuterSizeToOwnFrame() {
  if (FOwnFrameFitted || !QGuiApplication::platformName().startsWith("wayland")) return;
  FOwnFrameFitted = true;
  const QMargins frame = windowHandle()->frameMargins();
  if (!frame.isNull()) resize(FOuterBounds.marginsRemoved(frame).size());
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignControls();
  if (OnResize) OnResize(this);
}

void TForm::AlignControls() {
  QRect client = rect();
  for (const TPlacement& placement : FPlacements) {
    if (placement.Align != TAlign::alTop) continue;
    const int height = placement.Control->height();
    placement.Control->setGeometry(client.x(), client.y(), client.width(), height);
    client.setTop(client.top() + height);
  }
  for (const TPlacement& placement : FPlacements) {
    if (placement.Align == TAlign::alClient) placement.Control->setGeometry(client);
  }
}

void TForm::closeEvent(QCloseEvent* event) {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  event->setAccepted(action != TCloseAction::caNone);
}

void TForm::wheelEvent(QWheelEvent* event) {
  MouseWheel(*event);
  event->accept();
}

void TForm::MouseWheel(const QWheelEvent& event) {
  // With Alt held, Qt hands the vertical wheel over as a horizontal one;
  // modifier keys make no difference here.
  const QPoint angleDelta =
      event.modifiers() & Qt::AltModifier ? event.angleDelta().transposed() : event.angleDelta();
  const int delta = angleDelta.y();
  if (delta == 0 || !OnMouseWheel) return;
  bool handled = false;
  OnMouseWheel(this, event.modifiers(), delta, event.globalPosition().toPoint(), handled);
}

}  // namespace ui
