// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/recording_surface.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "globe/surface.h"
#include "picture/bitmap.h"

namespace globe {

// Turns a paint into a list of records that can be printed one per line or made again on another
// surface. Each drawing call appends one record, leaving the fields its kind does not use at their
// defaults. Formatting and replay choose by that kind, so both must read the same fields that
// recording filled.
std::string FormatOperation(const TOperation& operation) {
  char line[64];
  switch (operation.Kind) {
    case TOperationKind::Draw:
      std::snprintf(line, sizeof line, "Draw %d %d", operation.X1, operation.Y1);
      break;
    case TOperationKind::Pen:
      // The low byte is red, so pure red, 0x0000FF, prints as 0000ff.
      std::snprintf(line, sizeof line, "Pen %06x %d", operation.Pen.Color, operation.Pen.Width);
      break;
    case TOperationKind::BrushClear:
      std::snprintf(line, sizeof line, "Brush clear");
      break;
    case TOperationKind::MoveTo:
      std::snprintf(line, sizeof line, "MoveTo %d %d", operation.X1, operation.Y1);
      break;
    case TOperationKind::LineTo:
      std::snprintf(line, sizeof line, "LineTo %d %d", operation.X1, operation.Y1);
      break;
    case TOperationKind::Ellipse:
      // The longest line: four coordinates of up to 11 characters make 55 with the word and
      // spaces, which fits in 64 with the terminator.
      std::snprintf(line, sizeof line, "Ellipse %d %d %d %d", operation.X1, operation.Y1,
                    operation.X2, operation.Y2);
      break;
  }
  return line;
}

void Replay(const std::vector<TOperation>& operations, TSurface& surface) {
  // Order matters: a pen applies to the lines after it, and each line starts where the last move
  // or line ended.
  for (const TOperation& operation : operations) {
    switch (operation.Kind) {
      case TOperationKind::Draw:
        surface.Draw(operation.X1, operation.Y1, *operation.Picture);
        break;
      case TOperationKind::Pen:
        surface.SetPen(operation.Pen);
        break;
      case TOperationKind::BrushClear:
        surface.SetBrushClear();
        break;
      case TOperationKind::MoveTo:
        surface.MoveTo(operation.X1, operation.Y1);
        break;
      case TOperationKind::LineTo:
        surface.LineTo(operation.X1, operation.Y1);
        break;
      case TOperationKind::Ellipse:
        surface.Ellipse(operation.X1, operation.Y1, operation.X2, operation.Y2);
        break;
    }
  }
}

void TRecordingSurface::Draw(int32_t x, int32_t y, const picture::TBitmap& picture) {
  // Only the address is kept, so a replay draws the picture's content as it is by then.
  FOperations.push_back({.Kind = TOperationKind::Draw, .X1 = x, .Y1 = y, .Picture = &picture});
}

void TRecordingSurface::SetPen(const TPen& pen) {
  FOperations.push_back({.Kind = TOperationKind::Pen, .Pen = pen});
}

void TRecordingSurface::SetBrushClear() {
  FOperations.push_back({.Kind = TOperationKind::BrushClear});
}

void TRecordingSurface::MoveTo(int32_t x, int32_t y) {
  FOperations.push_back({.Kind = TOperationKind::MoveTo, .X1 = x, .Y1 = y});
}

void TRecordingSurface::LineTo(int32_t x, int32_t y) {
  FOperations.push_back({.Kind = TOperationKind::LineTo, .X1 = x, .Y1 = y});
}

void TRecordingSurface::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The corners stay in the order given; whoever reads them sorts them.
  FOperations.push_back({.Kind = TOperationKind::Ellipse, .X1 = x1, .Y1 = y1, .X2 = x2, .Y2 = y2});
}

}  // namespace globe
