// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>

#include <optional>
#include <vector>

#include "globe/footprint.h"

namespace ui {

// What the drawing area shows on screen besides its own colour, as far as
// its paints tell: the box that holds every line and outline still shown,
// and the pictures under them. Before the first paint nothing is known.
class TShownFrame {
 public:
  // The part of an area of this size that a paint with the footprint can
  // change: the boxes of the figures shown and to be shown, or all of it
  // when the pictures, the size or what is shown are not known to be the
  // same.
  QRect ChangedBy(const globe::TFootprint& next, QSize area) const;

  // Takes note that a paint with the footprint drew the region.
  void Painted(const QRegion& region, const globe::TFootprint& footprint, QSize area);

 private:
  QSize FArea;
  QRect FFigures;
  std::optional<std::vector<globe::TPictureStamp>> FPictures;
};

}  // namespace ui
