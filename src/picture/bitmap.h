#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// A picture held as rows of 32-bit 0xFFRRGGBB pixels, top row first.
// A bitmap made without content is empty: no size, nothing to draw.
class TBitmap {
 public:
  TBitmap() = default;
  // The pixels must number width * height; a zero width or height makes the
  // bitmap empty.
  TBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels);

  // Replaces the content with the picture in the Windows bitmap file, or
  // with an empty picture for a file of zero bytes. On any error the
  // content stays exactly as it was.
  void LoadFromFile(const std::string& path);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FPixels.empty(); }
  const std::vector<uint32_t>& Pixels() const { return FPixels; }

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::vector<uint32_t> FPixels;
};

}  // namespace picture
