// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

// The frame that the window manager will put round the top-level window,
// asked for before the window is shown: no margins where no X11 window
// manager runs; nothing when one runs that does not answer (KWin).
std::optional<QMargins> RequestFrameExtents(QWidget* window);

// The frame that the X11 window manager has put round the window, read once
// it has mapped it; nothing when none shows within the time.
std::optional<QMargins> FrameExtentsOnceMapped(QWidget* window, int withinMs);

// Runs onStated each time the X11 window manager states the window's frame
// anew, however late, until onStated answers that it has seen enough: the
// X server tells the window of every change of its properties, so nothing
// here waits or looks again. On other platforms it never runs.
class TFrameStatedWatch : public QAbstractNativeEventFilter {
 public:
  // onStated answers whether to go on watching.
  TFrameStatedWatch(QWidget* window, std::function<bool()> onStated);
  ~TFrameStatedWatch() override;

  TFrameStatedWatch(const TFrameStatedWatch&) = delete;
  TFrameStatedWatch& operator=(const TFrameStatedWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void Stop();

  uint32_t FWindow = 0;
  uint32_t FFrameExtents = 0;  // the property's atom
  std::function<bool()> FOnStated;
};

}  // namespace ui
