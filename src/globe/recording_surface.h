// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "globe/surface.h"

namespace globe {

enum class TOperationKind { Draw, Pen, BrushClear, MoveTo, LineTo, Ellipse };

// One recorded operation. Draw, MoveTo and LineTo use X1, Y1; Ellipse uses
// all four coordinates; Pen uses Pen. Draw also keeps the picture it was
// given, which must outlive the recording for a replay.
struct TOperation {
  TOperationKind Kind = TOperationKind::MoveTo;
  int32_t X1 = 0;
  int32_t Y1 = 0;
  int32_t X2 = 0;
  int32_t Y2 = 0;
  TPen Pen;
  const picture::TBitmap* Picture = nullptr;
};

// The operation as one line of the trace, without the line end:
// "Draw 0 0", "Pen 808080 1", "Brush clear", "MoveTo 200 52",
// "LineTo 200 52", "Ellipse 100 50 300 250".
std::string FormatOperation(const TOperation& operation);

// Makes the operations again, in order, on another surface.
void Replay(const std::vector<TOperation>& operations, TSurface& surface);

// Keeps the operations of a paint in the order they were made.
class TRecordingSurface : public TSurface {
 public:
  void Draw(int32_t x, int32_t y, const picture::TBitmap& picture) override;
  void SetPen(const TPen& pen) override;
  void SetBrushClear() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;

  const std::vector<TOperation>& Operations() const { return FOperations; }
  // Forgets the operations, to record another paint.
  void Clear() { FOperations.clear(); }

 private:
  std::vector<TOperation> FOperations;
};

}  // namespace globe
