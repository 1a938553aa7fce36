// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "globe/surface.h"

namespace globe {

// The pixel word 0xFFRRGGBB that shows a colour.
uint32_t PixelFromColor(TColor color);

// The pixels of columns Left..Right - 1 and rows Top..Bottom - 1.
struct TPixelRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// Draws into a buffer of width * height pixel words, rows top to bottom.
// Lines and outlines are one pixel wide. Whatever falls outside the clip
// rectangle (at most the whole buffer) is cut off without changing a pixel
// inside it, and the work of an operation depends only on the pixels that
// land inside.
class TRasterSurface : public TSurface {
 public:
  // Rows follow each other; every pixel may be drawn.
  TRasterSurface(std::span<uint32_t> pixels, int32_t width, int32_t height);
  // Rows start stride words apart, as in a larger image that the buffer is
  // part of; only the pixels inside clip are drawn, read or written.
  TRasterSurface(std::span<uint32_t> pixels, int32_t width, int32_t height, int32_t stride,
                 const TPixelRect& clip);

  void Draw(int32_t x, int32_t y, const picture::TBitmap& picture) override;
  void SetPen(const TPen& pen) override;
  void SetBrushClear() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;

 private:
  // Sets the pixels left..right (inclusive) of row y that lie in the buffer.
  void FillRow(int64_t y, int64_t left, int64_t right, uint32_t pixel);

  std::span<uint32_t> FPixels;
  int32_t FStride;
  TPixelRect FClip;  // inside the buffer
  TPen FPen;
  // The brush starts solid in the drawing area's colour, black, as the
  // window's canvas does at the start of every paint.
  bool FBrushClear = false;
  int32_t FPenX = 0;
  int32_t FPenY = 0;
};

}  // namespace globe
