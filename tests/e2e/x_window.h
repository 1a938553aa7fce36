// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "e2e/environment.h"

struct _XDisplay;

// What the X server and the window manager say of an X11 window.
namespace e2e {

// Up to count 32-bit items of a window's property of the type.
std::vector<long> PropertyOf(_XDisplay* display, unsigned long window, unsigned long property,
                             unsigned long type, long count);

// The frame that the window manager states round the window
// (_NET_FRAME_EXTENTS), once it has: left, right, top, bottom.
std::vector<long> FrameExtentsOf(_XDisplay* display, unsigned long window);

// The window's outer bounds on the screen, frame included: x, y, width,
// height; where the window manager states no frame, the client area's.
std::vector<int> OuterBoundsOf(_XDisplay* display, unsigned long window);

// The windows with the caption, at any depth below the root.
std::vector<unsigned long> WindowsCaptioned(_XDisplay* display, const std::string& caption);

// The outer bounds of the window with the caption that the window manager
// has stated a frame for, as OuterBoundsOf says them, on the X display that
// the environment gives its clients (DISPLAY, admitted by XAUTHORITY);
// empty where there is none.
std::vector<int> FramedWindowBounds(const TEnvironment& clients, const std::string& caption);

// Whether the X server's input focus is on the window with the caption, or
// on a window inside it (where keys go), on the X display that the
// environment gives its clients.
bool HasInputFocus(const TEnvironment& clients, const std::string& caption);

}  // namespace e2e
