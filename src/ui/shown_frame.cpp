// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/shown_frame.h"

#include <algorithm>
#include <cstdint>

#include "globe/footprint.h"

namespace ui {
namespace {

// The part of the box that lies in the area.
QRect InArea(const globe::TPixelBox& box, QSize area) {
  // Clamps in 64 bits before narrowing, so a box edge beyond the range of int lands on the area's
  // border instead of wrapping.
  const auto clamp = [](int64_t value, int limit) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, limit));
  };
  const int left = clamp(box.Left, area.width());
  const int top = clamp(box.Top, area.height());
  const int right = clamp(box.Right, area.width());
  const int bottom = clamp(box.Bottom, area.height());
  if (left >= right || top >= bottom) return {};
  return QRect(left, top, right - left, bottom - top);
}

// An empty rectangle counts as covered by every region, so where no figures were shown, Painted()
// can take over the new ones after any partial paint over the same pictures.
bool Covers(const QRegion& region, const QRect& rect) {
  return QRegion(rect).subtracted(region).isEmpty();
}

}  // namespace

QRect TShownFrame::ChangedBy(const globe::TFootprint& next, QSize area) const {
  // An empty FPictures never equals a list of pictures, not even an empty list, so an unknown
  // state always asks for the whole area.
  if (area != FArea || FPictures != next.Pictures) return QRect(QPoint(), area);
  return FFigures.united(InArea(next.Figures, area));
}

void TShownFrame::Painted(const QRegion& region, const globe::TFootprint& footprint, QSize area) {
  const QRect figures = InArea(footprint.Figures, area);
  const QRect whole(QPoint(), area);
  const bool sameArea = area == FArea;
  if (Covers(region, whole) ||
      (sameArea && FPictures == footprint.Pictures && Covers(region, FFigures))) {
    FFigures = figures;
    FPictures = footprint.Pictures;
  } else if (sameArea) {
    // Part of what was shown stays beside what was drawn.
    FFigures = FFigures.united(figures);
    if (FPictures != footprint.Pictures) FPictures.reset();
  } else {
    // The old FFigures may stay: while FPictures is empty, ChangedBy() ignores it, and only a
    // paint of the whole area sets both anew.
    FPictures.reset();
  }
  FArea = area;
}

}  // namespace ui
