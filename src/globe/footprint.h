// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "globe/recording_surface.h"

namespace globe {

// A box of pixels, columns Left..Right - 1 and rows Top..Bottom - 1, wide
// enough for any box of 32-bit coordinates.
struct TPixelBox {
  int64_t Left = 0;
  int64_t Top = 0;
  int64_t Right = 0;
  int64_t Bottom = 0;

  bool Empty() const { return Left >= Right || Top >= Bottom; }
  // The smallest box that holds both.
  TPixelBox United(const TPixelBox& other) const;
};

// A picture as a paint draws it: where, and which content.
struct TPictureStamp {
  int32_t X = 0;
  int32_t Y = 0;
  uint64_t Generation = 0;

  bool operator==(const TPictureStamp&) const = default;
};

// Where a paint's pixels can differ from the surface's colour before it:
// inside the box of its lines and outlines, and wherever its pictures lie.
struct TFootprint {
  TPixelBox Figures;
  std::vector<TPictureStamp> Pictures;
};

TFootprint FootprintOf(const std::vector<TOperation>& operations);

}  // namespace globe
