// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/window_fit.h"

#include <QMargins>
#include <QRect>
#include <QSize>
#include <Qt>

#include <optional>

#include "ui/widget_pixels.h"

namespace ui {
namespace {

// The client size whose window, with the frame that Qt draws, is the whole
// size that `whole` picks for it; nothing where that is the size itself.
std::optional<QSize> ClientOfWholeSize(QSize size, const QMargins& drawnFrame, double ratio,
                                       QSize (*whole)(QSize, double)) {
  // The frame is added before fitting because the window as a whole must be whole in device
  // pixels. At 1.25, a client 100 wide with margins of 1 makes 102, fitted to 104, so the client
  // becomes 102.
  const QSize fitted = whole(size.grownBy(drawnFrame), ratio).shrunkBy(drawnFrame);
  if (fitted == size) return std::nullopt;
  return fitted;
}

}  // namespace

std::optional<QRect> TWindowFit::BeforeShowing(std::optional<QMargins> frameSaid) {
  FStage = TStage::kShown;
  FFrame = frameSaid;
  if (!Designed()) return std::nullopt;
  // With no frame said, the client area takes the whole outer bounds until FrameStated() corrects
  // it.
  return FOuterBounds.marginsRemoved(FFrame.value_or(QMargins()));
}

std::optional<QRect> TWindowFit::FrameStated(std::optional<QMargins> frame) {
  if (!Designed() || FStage != TStage::kShown || !frame || frame == FFrame) return std::nullopt;
  FFrame = frame;
  // Once a frame with margins is taken, the stage makes later calls return nothing.
  if (!frame->isNull()) FStage = TStage::kFramed;
  return FOuterBounds.marginsRemoved(*frame);
}

std::optional<QSize> TWindowFit::OwnFrameDrawn(const QMargins& frame) const {
  if (!Designed() || frame.isNull()) return std::nullopt;
  return FOuterBounds.marginsRemoved(frame).size();
}

bool TWindowFit::FirstExposedAtAnotherRatio(double ratio) {
  if (FExposed) return false;
  FExposed = true;
  return ratio != FCreatedRatio;
}

std::optional<QSize> TWindowFit::WholeDevicePixels(QSize size, const QMargins& drawnFrame,
                                                   double ratio) {
  if (ratio == FFittedRatio) return std::nullopt;
  // Noted even when the size already fits, so that a later call at this ratio leaves the size
  // alone and Resized() takes over.
  FFittedRatio = ratio;
  return ClientOfWholeSize(size, drawnFrame, ratio, WholeDevicePixelSize);
}

std::optional<QSize> TWindowFit::Resized(QSize size, const QMargins& drawnFrame, double ratio,
                                         Qt::WindowStates states) const {
  // A ratio not yet fitted to is left to WholeDevicePixels(), which may also enlarge the window.
  if (ratio != FFittedRatio || states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    return std::nullopt;
  }
  return ClientOfWholeSize(size, drawnFrame, ratio, WholeDevicePixelSizeWithin);
}

}  // namespace ui
