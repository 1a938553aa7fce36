// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "globe/surface.h"
#include "picture/bitmap.h"

namespace globe {

// The inputs of one paint: the view state, the background picture and the
// two pens.
struct TPaintInputs {
  int32_t CenterX = 0;
  int32_t CenterY = 0;
  int32_t Radius = 0;
  int32_t Alfa = 0;  // whole degrees, about the X axis
  int32_t Beta = 0;  // whole degrees, about the Y axis, applied second
  const picture::TBitmap& Background;
  TPen GridPen;
  TPen OutlinePen;
};

// The pens of the main window: the gray grid and the navy outline, one
// pixel wide.
inline constexpr TPen kGridPen{.Color = clGray};
inline constexpr TPen kOutlinePen{.Color = clNavy, .Width = 1};

// Draws the background picture, the 17 parallels and 18 meridian circles with
// the far side left out, and the outline circle. Expects a surface already
// filled with the background colour; never clears it.
void PaintGlobe(TSurface& surface, const TPaintInputs& inputs);

}  // namespace globe
