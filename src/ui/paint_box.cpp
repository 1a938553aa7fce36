// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/paint_box.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "globe/footprint.h"
#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "ui/events.h"
#include "ui/widget_pixels.h"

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

// Sets a flag for as long as it lives, even when what runs meanwhile throws.
class TFlagSet {
 public:
  explicit TFlagSet(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagSet() { FFlag = false; }
  TFlagSet(const TFlagSet&) = delete;
  TFlagSet& operator=(const TFlagSet&) = delete;

 private:
  bool& FFlag;
};

}  // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

TCanvas& TPaintBox::Canvas() {
  if (FRecordingPaint) return FRecording;
  FitImage();
  return *FImageCanvas;
}

int32_t TPaintBox::Width() const { return Pixels().width(); }

int32_t TPaintBox::Height() const { return Pixels().height(); }

double TPaintBox::Ratio() const { return devicePixelRatio(); }

QRect TPaintBox::InWindow() const { return QRect(mapTo(window(), QPoint()), size()); }

QRect TPaintBox::DeviceRect() const { return DeviceRectOf(InWindow(), Ratio()); }

QSize TPaintBox::Pixels() const { return DeviceRect().size(); }

// The layout pixels, in the area's own, that the area's pixels touch.
QRect TPaintBox::LayoutPixelsOf(const QRect& pixels) const {
  if (pixels.isEmpty()) return {};
  const QRect inWindow = pixels.translated(DeviceRect().topLeft());
  return LayoutPixelsTouchedBy(inWindow, Ratio()).translated(-InWindow().topLeft()) & rect();
}

// The area's pixels that a region of its layout pixels touches.
QRegion TPaintBox::AreaPixelsOf(const QRegion& layout) const {
  const QPoint origin = InWindow().topLeft();
  const QRect area = DeviceRect();
  QRegion pixels;
  for (const QRect& rect : layout) {
    pixels += (DevicePixelsTouchedBy(rect.translated(origin), Ratio()) & area)
                  .translated(-area.topLeft());
  }
  return pixels;
}

void TPaintBox::Repaint() {
  if (!isVisible() || FRatio == 0) return;
  NoteRatio();
  RecordPaint();
  const QRect changed = FShown.ChangedBy(FFootprint, Pixels());
  {
    const TFlagSet recorded(FPaintRecorded);
    repaint(LayoutPixelsOf(changed));
  }
  ShowWholeArea();
}

// Where the window system keeps no copy of the window (X11 without a
// compositor), another client may have drawn over any part of the area: a
// repaint shows all of it again from the backing store, which holds the new
// frame there, and not only the part that it painted.
void TPaintBox::ShowWholeArea() {
  QWindow* const shown = window()->windowHandle();
  QBackingStore* const store = backingStore();
  if (!store || !shown || !shown->isExposed()) return;
  store->flush(QRect(mapTo(window(), QPoint()), size()), shown);
}

void TPaintBox::RecordPaint() {
  FRecording.Clear();
  {
    const TFlagSet recording(FRecordingPaint);
    if (OnPaint) OnPaint(this);
  }
  FFootprint = globe::FootprintOf(FRecording.Operations());
}

// A window moved to an output of another scale, or whose output changed its
// scale, has new device pixels: its view is laid out again as
// after a resize, by the window's own handling of one.
void TPaintBox::NoteRatio() {
  const double ratio = Ratio();
  if (FRatio != 0 && FRatio != ratio) {
    QResizeEvent resize(window()->size(), window()->size());
    QCoreApplication::sendEvent(window(), &resize);
  }
  FRatio = ratio;
}

void TPaintBox::paintEvent(QPaintEvent* event) {
  if (!FPaintRecorded) {
    NoteRatio();
    RecordPaint();
  }
  const QRegion region = AreaPixelsOf(event->region());
  QPainter painter(this);
  if (const std::optional<TWidgetPixels> target = WidgetPixelsOf(painter, size(), Pixels())) {
    PaintInPlace(*target, region);
  } else {
    PaintThroughImage(painter);
  }
  FShown.Painted(region, FFootprint, Pixels());
}

void TPaintBox::PaintInPlace(const TWidgetPixels& target, const QRegion& region) {
  for (const QRect& clip : region) {
    // Erased through an image over those rows: Qt fills with the processor's
    // widest stores.
    uint32_t* const first =
        &target.Pixels[static_cast<size_t>(clip.top()) * target.Stride + clip.left()];
    QImage(reinterpret_cast<uchar*>(first), clip.width(), clip.height(),
           static_cast<qsizetype>(target.Stride) * 4, QImage::Format_RGB32)
        .fill(palette().color(QPalette::Window));
    globe::TRasterSurface surface(target.Pixels, Width(), Height(), target.Stride,
                                  {clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    globe::Replay(FRecording.Operations(), surface);
  }
}

void TPaintBox::PaintThroughImage(QPainter& painter) {
  FitImage();
  FImage.fill(palette().color(QPalette::Window));
  globe::TRasterSurface surface(PixelsOf(FImage), FImage.width(), FImage.height());
  globe::Replay(FRecording.Operations(), surface);
  // Where the device has fewer pixels than the area (Qt 6.4 keeps a window's
  // backing store at its old scale after a live change of the output's
  // scale), one-pixel lines stay whole rather than broken.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(), size()), FImage);
}

void TPaintBox::FitImage() {
  if (FImageCanvas && FImage.size() == Pixels()) return;
  FImage = QImage(Pixels(), QImage::Format_RGB32);
  FImage.setDevicePixelRatio(Ratio());
  FImageCanvas =
      std::make_unique<globe::TRasterSurface>(PixelsOf(FImage), FImage.width(), FImage.height());
}

void TPaintBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  window()->windowHandle()->installEventFilter(this);
  window()->installEventFilter(this);
}

bool TPaintBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == window()->windowHandle()) {
    PaintUncovered(*static_cast<QExposeEvent*>(event));
  }
  if (event->type() == QEvent::MouseButtonPress && watched == window()) {
    return TakeAPressOnItsPixels(*static_cast<QMouseEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

// At a fractional ratio the area's first row of device pixels can begin
// inside the last layout pixel of the panel above it (at 1.25, 41 layout
// pixels are 51.25 device pixels, and row 51 begins at 40.8): Qt gives a
// press there to the panel, which leaves it to the window. A press on a
// pixel of the area is the area's.
bool TPaintBox::TakeAPressOnItsPixels(QMouseEvent& event) {
  if (!DeviceRect().contains(DevicePixelAt(event.position(), Ratio()))) return false;
  Press(event, event.position());
  event.accept();
  return true;
}

// A part of the window that the window system reports uncovered or shown
// again (an X11 expose after another window leaves, a restore, a map) is
// painted with the state of the moment, as a full paint would paint it; the
// rest of the frame stays as it was. Left to itself, Qt copies the part from
// the last frame when nothing waits to be painted, and so it would show the
// globe from before a left press.
void TPaintBox::PaintUncovered(const QExposeEvent& event) {
  if (!window()->windowHandle()->isExposed()) return;
  // Qt 6 deprecates the region for widgets, whose paint events say what
  // waits to be painted; the part uncovered is only here.
  QT_WARNING_PUSH
  QT_WARNING_DISABLE_DEPRECATED
  const QRegion& uncovered = event.region();
  QT_WARNING_POP
  update(uncovered.translated(-mapTo(window(), QPoint())));
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
  Press(*event, event->position() + InWindow().topLeft());
}

void TPaintBox::Press(const QMouseEvent& event, QPointF inWindow) {
  const std::optional<TMouseButton> button = MouseButtonOf(event.button());
  if (!button || !OnMouseDown) return;
  // The device pixel under the pointer.
  const QPoint pixel = DevicePixelAt(inWindow, Ratio()) - DeviceRect().topLeft();
  OnMouseDown(this, *button, event.modifiers(), pixel.x(), pixel.y());
}

}  // namespace ui
