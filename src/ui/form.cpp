// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/form.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <memory>
#include <optional>

#include "picture/mul_div.h"
#include "ui/events.h"
#include "ui/frame_extents.h"
#include "ui/window_fit.h"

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

TForm::TForm() {
  FResizeFit.setSingleShot(true);
  FResizeFit.setInterval(0);
  connect(&FResizeFit, &QTimer::timeout, this, &TForm::FitResizeToDevicePixels);
}

void TForm::SetColor(const QColor& color) {
  QPalette colored = palette();
  colored.setColor(QPalette::Window, color);
  setPalette(colored);
  setAutoFillBackground(true);
}

void TForm::DoCreate() {
  FFit.CreatedAt(devicePixelRatio());
  if (OnCreate) OnCreate(this);
}

void TForm::SetOuterBounds(const QRect& bounds) {
  FFit.Design(bounds);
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

// The window's fits to its desktop, step by step, as the window learns what
// the desktop does (TWindowFit): the designed outer size before it first
// shows, the frame once it is mapped, the frame that Qt draws, and its
// device pixels at each exposure.
void TForm::setVisible(bool visible) {
  const bool first = visible && FFit.Stage() == TWindowFit::TStage::kUnshown;
  if (first) FitBeforeShowing();
  QWidget::setVisible(visible);
  if (visible) FocusFirstControl();
  if (!first) return;
  FitToMappedFrame();
  FitToOwnFrame();
  windowHandle()->installEventFilter(this);
}

// A Wayland compositor sends keys along with its focus, and Qt makes the
// window active only after a round trip to the compositor; until then a key
// goes to the window's focus widget, which is none before the window was
// first active. The first control in the tab order has the focus as the form
// shows, as it would have once the window is active.
void TForm::FocusFirstControl() {
  if (!focusWidget()) focusNextPrevChild(true);
}

// Qt exposes a window as it first shows it, and again at a new device pixel
// ratio; the form is then fitted to its pixels before it is painted.
bool TForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    if (FFit.FirstExposedAtAnotherRatio(devicePixelRatio())) CreateForShownPixels();
    if (const auto fitted =
            FFit.WholeDevicePixels(size(), windowHandle()->frameMargins(), devicePixelRatio())) {
      resize(*fitted);
    }
  }
  return QWidget::eventFilter(watched, event);
}

// A form created at another device pixel ratio than the one its window
// first shows at is created again for those pixels, as designed, and then
// laid out as after a resize, before anything of it is painted: nothing of
// the first creation has been seen or used by then.
void TForm::CreateForShownPixels() {
  PlaceAsDesigned();
  DoCreate();
  AlignControls();
  if (OnResize) OnResize(this);
}

void TForm::PlaceAsDesigned() {
  for (const TPlacement& placement : FPlacements) {
    placement.Control->setGeometry(placement.Designed);
  }
}

// The window manager adds its frame around the client area; the client area
// is made that much smaller before the window first shows, so that the
// outer size is the designed one and the first OnResize sees the real
// client area. Once the window exists, its position is the client area's
// too.
void TForm::FitBeforeShowing() {
  const std::optional<QMargins> said =
      FFit.Designed() ? RequestFrameExtents(this) : std::optional<QMargins>();
  TakeBounds(FFit.BeforeShowing(said));
}

// The frame stated once the window is mapped: where none was said
// beforehand (KWin), before the first paint if it shows within half a
// second; else as soon as it is stated, however late (a busy machine may
// take seconds), while the program runs on.
void TForm::FitToMappedFrame() {
  if (!FFit.Designed()) return;
  if (FFit.FrameUnsaid()) FitToStatedFrame(kFrameWaitMs);
  if (FFit.Stage() != TWindowFit::TStage::kShown) return;
  FFrameWatch = std::make_unique<TFrameStatedWatch>(this, [this] {
    FitToStatedFrame(0);
    return FFit.Stage() == TWindowFit::TStage::kShown;
  });
}

// The frame that the window manager states once the window is mapped,
// waiting up to withinMs for one to show.
void TForm::FitToStatedFrame(int withinMs) {
  TakeBounds(FFit.FrameStated(FrameExtentsOnceMapped(this, withinMs)));
}

// On Wayland without a frame from the compositor, Qt knows the frame it
// draws once the window shows.
void TForm::FitToOwnFrame() {
  if (!QGuiApplication::platformName().startsWith("wayland")) return;
  if (const auto size = FFit.OwnFrameDrawn(windowHandle()->frameMargins())) resize(*size);
}

void TForm::TakeBounds(const std::optional<QRect>& bounds) {
  if (bounds) setGeometry(*bounds);
}

void TForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  AlignControls();
  if (OnResize) OnResize(this);
  // Once the window has taken all that came with its new size: a Wayland
  // compositor's maximise brings the size and the state together, and Qt
  // 6.11 resizes the window before it tells the state.
  FResizeFit.start();
}

// A size that the compositor gave the window at a fractional ratio is made
// whole in device pixels, within it, but for a maximised or full-screen one.
void TForm::FitResizeToDevicePixels() {
  if (!windowHandle()) return;
  if (const auto fitted =
          FFit.Resized(size(), windowHandle()->frameMargins(), devicePixelRatio(), windowState())) {
    resize(*fitted);
  }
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
