// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/raster_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "globe/surface.h"
#include "picture/bitmap.h"

namespace globe {
namespace {

__extension__ typedef unsigned __int128 TUint128;

constexpr TColor kBrushColor = clBlack;  // the drawing area's colour

// Along a line the major axis advances one pixel a step; at step i the minor
// axis is i * minorLength / majorLength pixels from the start, rounded to the
// nearest pixel with halves away from the start. The closed form lets a
// clipped line start at its first visible pixel with exactly the pixels the
// whole line would have.
struct TLineSteps {
  uint64_t MajorLength;  // the number of steps: the end pixel is left out
  uint64_t MinorLength;  // at most MajorLength

  // The minor offset whose exact value is whole + remainder / MajorLength.
  uint64_t Rounded(uint64_t whole, uint64_t remainder) const {
    return whole + (2 * remainder >= MajorLength ? 1 : 0);
  }

  uint64_t MinorAt(uint64_t step) const {
    const uint64_t n = step * MinorLength;  // both below 2^32
    return Rounded(n / MajorLength, n % MajorLength);
  }

  // The first step in [first, last) whose minor offset is at least minor, or
  // last when there is none; the minor offset never decreases along a line.
  uint64_t FirstStepReaching(uint64_t first, uint64_t last, int64_t minor) const {
    while (first < last) {
      const uint64_t middle = first + (last - first) / 2;
      if (static_cast<int64_t>(MinorAt(middle)) >= minor) {
        last = middle;
      } else {
        first = middle + 1;
      }
    }
    return first;
  }
};

// One axis of a line: where it starts, which way it goes, and the clip
// rectangle's extent along it, [Min, Max).
struct TLineAxis {
  int64_t Start;
  int64_t Sign;  // +1 or -1
  int64_t Min;
  int64_t Max;

  int64_t At(uint64_t offset) const { return Start + Sign * static_cast<int64_t>(offset); }
  // The offsets along this axis that land inside the clip, [Low, High].
  int64_t Low() const { return Sign > 0 ? Min - Start : Start - (Max - 1); }
  int64_t High() const { return Sign > 0 ? Max - 1 - Start : Start - Min; }
};

// The steps [First, Last) of a line whose pixels land inside the clip.
struct TStepRange {
  uint64_t First;
  uint64_t Last;
};

TStepRange VisibleSteps(const TLineSteps& steps, const TLineAxis& major, const TLineAxis& minor) {
  const int64_t low = std::max<int64_t>(major.Low(), 0);
  const int64_t high = std::min(major.High() + 1, static_cast<int64_t>(steps.MajorLength));
  if (low >= high) return {0, 0};
  const uint64_t first = steps.FirstStepReaching(low, high, minor.Low());
  return {first, steps.FirstStepReaching(first, high, minor.High() + 1)};
}

// The pixels of one row of the ellipse that fits a box of width w and height
// h (pixel centres inside it), as offsets from the box's left edge.
struct TSpan {
  int64_t First = 0;
  int64_t Last = -1;
  bool Empty() const { return First > Last; }
};

// A pixel of the box belongs to the ellipse when its centre lies inside it.
// In doubled coordinates about the box's centre, the pixel (X, Y) is inside
// when X^2 h^2 + Y^2 w^2 <= w^2 h^2; w and h are below 2^32, so each side of
// X^2 h^2 <= w^2 (h^2 - Y^2) fits in 128 bits.
TSpan EllipseRow(int64_t row, uint64_t w, uint64_t h) {
  if (row < 0 || static_cast<uint64_t>(row) >= h) return {};
  const int64_t y = 2 * row + 1 - static_cast<int64_t>(h);
  const uint64_t absY = static_cast<uint64_t>(y < 0 ? -y : y);
  const uint64_t rest = h * h - absY * absY;
  const TUint128 limit = static_cast<TUint128>(w * w) * rest;
  const auto inside = [&](uint64_t x) {
    return static_cast<TUint128>(x * x) * static_cast<TUint128>(h * h) <= limit;
  };

  // A double is close enough: the searches below make the estimate exact.
  // (A long double would be binary128 in software on arm64, several times
  // the rest of the row's cost.)
  const double estimate =
      static_cast<double>(w) * std::sqrt(static_cast<double>(rest)) / static_cast<double>(h);
  uint64_t x = std::min(static_cast<uint64_t>(estimate), w - 1);
  while (x + 1 < w && inside(x + 1)) ++x;
  while (!inside(x)) --x;   // inside(0) holds: rest > 0
  if ((x ^ (w - 1)) & 1) {  // pixel centres sit at offsets of w - 1's parity
    if (x == 0) return {};
    --x;
  }
  const int64_t half = static_cast<int64_t>(x);
  const int64_t wide = static_cast<int64_t>(w) - 1;
  return {(wide - half) / 2, (wide + half) / 2};
}

}  // namespace

uint32_t PixelFromColor(TColor color) {
  const uint32_t red = color & 0xFF;
  const uint32_t green = (color >> 8) & 0xFF;
  const uint32_t blue = (color >> 16) & 0xFF;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

TRasterSurface::TRasterSurface(std::span<uint32_t> pixels, int32_t width, int32_t height)
    : TRasterSurface(pixels, width, height, width, {0, 0, width, height}) {
  if (pixels.size() != static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) {
    throw std::invalid_argument("pixel buffer does not match the surface's size");
  }
}

TRasterSurface::TRasterSurface(std::span<uint32_t> pixels, int32_t width, int32_t height,
                               int32_t stride, const TPixelRect& clip)
    : FPixels(pixels),
      FStride(stride),
      FClip{std::max(clip.Left, 0), std::max(clip.Top, 0), std::min(clip.Right, width),
            std::min(clip.Bottom, height)} {
  const auto mismatch = [] {
    return std::invalid_argument("pixel buffer does not match the surface's size");
  };
  if (width < 0 || height < 0 || stride < width) throw mismatch();
  const uint64_t rows = height == 0 ? 0 : static_cast<uint64_t>(height - 1) * stride + width;
  if (pixels.size() < rows) throw mismatch();
}

void TRasterSurface::FillRow(int64_t y, int64_t left, int64_t right, uint32_t pixel) {
  if (y < FClip.Top || y >= FClip.Bottom) return;
  left = std::max<int64_t>(left, FClip.Left);
  right = std::min<int64_t>(right, FClip.Right - 1);
  if (left > right) return;
  const auto row = FPixels.begin() + y * FStride;
  std::fill(row + left, row + right + 1, pixel);
}

void TRasterSurface::Draw(int32_t x, int32_t y, const picture::TBitmap& picture) {
  const int64_t left = std::max<int64_t>(x, FClip.Left);
  const int64_t right = std::min<int64_t>(int64_t{x} + picture.Width(), FClip.Right);
  const int64_t top = std::max<int64_t>(y, FClip.Top);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + picture.Height(), FClip.Bottom);
  if (left >= right) return;
  for (int64_t row = top; row < bottom; ++row) {
    picture.CopyRow(static_cast<int32_t>(row - y), static_cast<int32_t>(left - x),
                    FPixels.subspan(row * FStride + left, right - left));
  }
}

void TRasterSurface::SetPen(const TPen& pen) { FPen = pen; }

void TRasterSurface::SetBrushClear() { FBrushClear = true; }

void TRasterSurface::MoveTo(int32_t x, int32_t y) {
  FPenX = x;
  FPenY = y;
}

void TRasterSurface::LineTo(int32_t x, int32_t y) {
  const int64_t dx = int64_t{x} - FPenX;
  const int64_t dy = int64_t{y} - FPenY;
  const uint64_t lengthX = static_cast<uint64_t>(dx < 0 ? -dx : dx);
  const uint64_t lengthY = static_cast<uint64_t>(dy < 0 ? -dy : dy);
  const bool steep = lengthY > lengthX;  // steep: step along y
  const TLineAxis axisX{FPenX, dx < 0 ? -1 : 1, FClip.Left, FClip.Right};
  const TLineAxis axisY{FPenY, dy < 0 ? -1 : 1, FClip.Top, FClip.Bottom};
  const TLineAxis& major = steep ? axisY : axisX;
  const TLineAxis& minor = steep ? axisX : axisY;
  const TLineSteps steps{steep ? lengthY : lengthX, steep ? lengthX : lengthY};
  FPenX = x;
  FPenY = y;
  if (steps.MajorLength == 0) return;

  const auto [first, last] = VisibleSteps(steps, major, minor);
  const uint32_t pixel = PixelFromColor(FPen.Color);
  const uint64_t product = first * steps.MinorLength;
  uint64_t whole = product / steps.MajorLength;
  uint64_t remainder = product % steps.MajorLength;
  for (uint64_t step = first; step < last; ++step) {
    const int64_t along = major.At(step);
    const int64_t across = minor.At(steps.Rounded(whole, remainder));
    FPixels[steep ? along * FStride + across : across * FStride + along] = pixel;
    remainder += steps.MinorLength;
    if (remainder >= steps.MajorLength) {
      remainder -= steps.MajorLength;
      ++whole;
    }
  }
}

void TRasterSurface::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t left = std::min(x1, x2);
  const int64_t top = std::min(y1, y2);
  const uint64_t w = static_cast<uint64_t>(std::max<int64_t>(x1, x2) - left);
  const uint64_t h = static_cast<uint64_t>(std::max<int64_t>(y1, y2) - top);
  if (w == 0 || h == 0) return;  // the box's right and bottom edges lie outside it

  const uint32_t pen = PixelFromColor(FPen.Color);
  const uint32_t brush = PixelFromColor(kBrushColor);
  const int64_t firstRow = std::max<int64_t>(top, FClip.Top);
  const int64_t lastRow = std::min<int64_t>(top + static_cast<int64_t>(h), FClip.Bottom) - 1;
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    const TSpan span = EllipseRow(y - top, w, h);
    if (span.Empty()) continue;
    if (!FBrushClear) FillRow(y, left + span.First, left + span.Last, brush);
    // The outline: the pixels of the row whose neighbour above or below, or
    // beside at the row's ends, lies outside the ellipse.
    const TSpan above = EllipseRow(y - top - 1, w, h);
    const TSpan below = EllipseRow(y - top + 1, w, h);
    const int64_t innerFirst = std::max({above.First, below.First, span.First + 1});
    const int64_t innerLast = std::min({above.Last, below.Last, span.Last - 1});
    if (innerFirst > innerLast) {
      FillRow(y, left + span.First, left + span.Last, pen);
    } else {
      FillRow(y, left + span.First, left + innerFirst - 1, pen);
      FillRow(y, left + innerLast + 1, left + span.Last, pen);
    }
  }
}

}  // namespace globe
