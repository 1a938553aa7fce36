// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMargins>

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

}  // namespace ui
