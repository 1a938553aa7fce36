// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMargins>

class QWidget;

namespace ui {

// The frame that the window manager will put round the top-level window,
// asked for before the window is shown. No margins where there is no X11
// window manager that answers such a question.
QMargins RequestFrameExtents(QWidget* window);

}  // namespace ui
