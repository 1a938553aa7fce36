// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace picture {

// 256 colours as 0xFFRRGGBB, the palette of a picture of colour indexes.
using TPalette = std::array<uint32_t, 256>;

// A picture: rows of pixels, top row first, held either as 32-bit 0xFFRRGGBB
// colours or as 8-bit indexes into a palette. A bitmap made without content
// is empty: no size, nothing to draw.
class TBitmap {
 public:
  TBitmap() = default;
  // The pixels (or indexes) must number width * height; a zero width or
  // height makes the bitmap empty.
  TBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels);
  TBitmap(int32_t width, int32_t height, std::vector<uint8_t> indexes, const TPalette& palette);

  // Replaces the content with the picture in the Windows bitmap file, or
  // with an empty picture for a file of zero bytes. On any error the
  // content stays exactly as it was.
  void LoadFromFile(const std::string& path);

  // A number that stays with the content: a copy has its original's, any
  // other content a number of its own. An empty bitmap's is 0.
  uint64_t Generation() const { return FGeneration; }

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0; }

  // Writes the colours of out.size() pixels of row y, from column x on.
  void CopyRow(int32_t y, int32_t x, std::span<uint32_t> out) const;
  // Every pixel's colour, top row first.
  std::vector<uint32_t> Pixels() const;

 private:
  static void CheckSize(int32_t width, int32_t height, size_t count);

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  uint64_t FGeneration = 0;
  std::vector<uint32_t> FPixels;
  std::vector<uint8_t> FIndexes;
  TPalette FPalette{};
};

}  // namespace picture
