// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/window_fit.h"

#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

#include "ui/widget_pixels.h"

namespace ui {

std::optional<QRect> TWindowFit::BeforeShowing(std::optional<QMargins> frameSaid) {
  FStage = TStage::kShown;
  FFrame = frameSaid;
  if (!Designed()) return std::nullopt;
  return FOuterBounds.marginsRemoved(FFrame.value_or(QMargins()));
}

std::optional<QRect> TWindowFit::FrameStated(std::optional<QMargins> frame) {
  if (!Designed() || FStage != TStage::kShown || !frame || frame == FFrame) return std::nullopt;
  FFrame = frame;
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
  FFittedRatio = ratio;
  const QSize fitted = WholeDevicePixelSize(size.grownBy(drawnFrame), ratio).shrunkBy(drawnFrame);
  if (fitted == size) return std::nullopt;
  return fitted;
}

}  // namespace ui
