// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

#include "e2e/designed_window.h"

// The painter's views as pictures, to compare with what a desktop shows.
namespace e2e {

// What the painter draws on black for a view of a drawing area of the size,
// centred on the pixel.
QImage ExpectedView(QSize size, QPoint center, int32_t alfa, int32_t radius);

// Whether the drawing area seen shows the view, centred in the area or on a
// pixel of it. Where the window's frame may cover up to `covered` of the
// area's last columns and rows, the view of an area that much wider or
// taller, or both, counts too.
bool IsView(const QImage& seen, int32_t alfa, int32_t radius,
            std::optional<QPoint> center = std::nullopt, int covered = 0);

// The drawing area of a client area as the output shows it: what lies below
// a panel of that height in layout pixels, at the output's scale; null where
// the client area is no taller.
QImage AreaBelowPanel(const QImage& client, int panelHeight, double scale);

// The layout scaled for a text height from lowestTextHeight up whose start
// view the client area shows below that layout's panel, at the output's
// scale; nothing where none does.
std::optional<TScaledLayout> ScaledLayoutShown(const QImage& client, double scale,
                                               int lowestTextHeight);

// The largest rectangle of black pixels on the screen that is bounded by
// other pixels: the drawing area, where the view leaves its edges black, as
// at the start.
QRect LargestBlackRectangle(const QImage& screen);

// Bounds as X11's helpers give them (x, y, width, height); empty where there
// are none.
QRect RectOf(const std::vector<int>& bounds);

// Whether the screen shows other pixels in the rectangle than it did before;
// false where the rectangle is empty or the screen unseen.
bool ShowsOtherPixels(const QImage& screen, const QImage& before, const QRect& where);

}  // namespace e2e
