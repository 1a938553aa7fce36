// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "picture/bitmap.h"

namespace globe {

// A colour as 0x00BBGGRR.
using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clGray = 0x808080;

enum class TPenStyle { psSolid };
enum class TPenMode { pmCopy };

struct TPen {
  TColor Color = clBlack;
  int32_t Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  TPenMode Mode = TPenMode::pmCopy;
};

// What the globe is drawn on: the six operations of the window's canvas that
// the painter uses. Coordinates are signed 32-bit pixels with the origin at
// the drawing area's top-left pixel, y growing downwards; the surface cuts
// off whatever falls outside it.
class TSurface {
 public:
  virtual ~TSurface() = default;

  // Copies the picture's pixels unscaled with its top-left pixel at (x, y);
  // an empty picture draws nothing.
  virtual void Draw(int32_t x, int32_t y, const picture::TBitmap& picture) = 0;
  // Later lines and outlines use all four attributes of the pen.
  virtual void SetPen(const TPen& pen) = 0;
  // Figures drawn afterwards are not filled.
  virtual void SetBrushClear() = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // A line from the current position to (x, y), leaving out the pixel at
  // (x, y); (x, y) becomes the current position.
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // The ellipse that fits the box with opposite corners (x1, y1), (x2, y2);
  // the current position is neither used nor changed.
  virtual void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
};

}  // namespace globe
