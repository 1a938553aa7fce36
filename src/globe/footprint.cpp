// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/footprint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "globe/recording_surface.h"

namespace globe {
namespace {

// The box whose corner pixels are (x1, y1) and (x2, y2), both included.
TPixelBox BoxThrough(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
}

// An ellipse's pixels lie inside its box, whose right and bottom edges are
// outside it.
TPixelBox EllipseBox(const TOperation& ellipse) {
  return {std::min(ellipse.X1, ellipse.X2), std::min(ellipse.Y1, ellipse.Y2),
          std::max(ellipse.X1, ellipse.X2), std::max(ellipse.Y1, ellipse.Y2)};
}

}  // namespace

TPixelBox TPixelBox::United(const TPixelBox& other) const {
  if (Empty()) return other;
  if (other.Empty()) return *this;
  return {std::min(Left, other.Left), std::min(Top, other.Top), std::max(Right, other.Right),
          std::max(Bottom, other.Bottom)};
}

TFootprint FootprintOf(const std::vector<TOperation>& operations) {
  TFootprint footprint;
  int64_t penX = 0;
  int64_t penY = 0;
  for (const TOperation& operation : operations) {
    switch (operation.Kind) {
      case TOperationKind::Draw:
        footprint.Pictures.push_back({operation.X1, operation.Y1, operation.Picture->Generation()});
        break;
      case TOperationKind::LineTo:
        // A line of no length draws nothing; any other line lies in the box
        // of its two ends.
        if (operation.X1 != penX || operation.Y1 != penY) {
          footprint.Figures =
              footprint.Figures.United(BoxThrough(penX, penY, operation.X1, operation.Y1));
        }
        [[fallthrough]];
      case TOperationKind::MoveTo:
        penX = operation.X1;
        penY = operation.Y1;
        break;
      case TOperationKind::Ellipse:
        footprint.Figures = footprint.Figures.United(EllipseBox(operation));
        break;
      case TOperationKind::Pen:
      case TOperationKind::BrushClear:
        break;
    }
  }
  return footprint;
}

}  // namespace globe
