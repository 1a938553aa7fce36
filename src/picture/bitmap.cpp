// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "picture/bmp_reader.h"

namespace picture {
namespace {

// Keeps a picture in one of two stores, colours or indexes with a palette, and numbers each new
// content from 1 up, so that 0 is left to empty bitmaps. CopyRow alone tells the stores apart, and
// Pixels reads through it.
uint64_t NextGeneration() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

// Negative sizes are refused before the casts, which would make them huge; the 64-bit product of
// two others cannot overflow.
void TBitmap::CheckSize(int32_t width, int32_t height, size_t count) {
  if (width < 0 || height < 0 ||
      count != static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) {
    throw std::invalid_argument("bitmap pixels do not match its size");
  }
}

TBitmap::TBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels) {
  CheckSize(width, height, pixels.size());
  // Returning before the size is stored makes a 5 by 0 picture 0 by 0, so that Empty() can test
  // the width alone.
  if (pixels.empty()) return;
  FWidth = width;
  FHeight = height;
  FGeneration = NextGeneration();
  FPixels = std::move(pixels);
}

TBitmap::TBitmap(int32_t width, int32_t height, std::vector<uint8_t> indexes,
                 const TPalette& palette) {
  CheckSize(width, height, indexes.size());
  if (indexes.empty()) return;
  FWidth = width;
  FHeight = height;
  FGeneration = NextGeneration();
  FIndexes = std::move(indexes);
  FPalette = palette;
}

// The file is decoded whole before the assignment, so an exception leaves this bitmap untouched.
void TBitmap::LoadFromFile(const std::string& path) { *this = ReadBmpFile(path); }

void TBitmap::CopyRow(int32_t y, int32_t x, std::span<uint32_t> out) const {
  // Nothing is checked here: the row must exist and x + out.size() must not exceed FWidth.
  const size_t start = static_cast<size_t>(y) * static_cast<size_t>(FWidth) + x;
  if (FIndexes.empty()) {
    std::copy_n(FPixels.data() + start, out.size(), out.begin());
    return;
  }
  std::transform(FIndexes.data() + start, FIndexes.data() + start + out.size(), out.begin(),
                 [this](uint8_t index) { return FPalette[index]; });
}

std::vector<uint32_t> TBitmap::Pixels() const {
  std::vector<uint32_t> pixels(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight));
  for (int32_t y = 0; y < FHeight; ++y) {
    CopyRow(y, 0, std::span(pixels).subspan(static_cast<size_t>(y) * FWidth, FWidth));
  }
  return pixels;
}

}  // namespace picture
