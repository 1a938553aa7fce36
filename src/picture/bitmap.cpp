#include "picture/bitmap.h"

#include <stdexcept>
#include <utility>

#include "picture/bmp_reader.h"

namespace picture {

TBitmap::TBitmap(int32_t width, int32_t height, std::vector<uint32_t> pixels) {
  if (width < 0 || height < 0 ||
      pixels.size() != static_cast<uint64_t>(width) * static_cast<uint64_t>(height)) {
    throw std::invalid_argument("bitmap pixels do not match its size");
  }
  if (pixels.empty()) return;
  FWidth = width;
  FHeight = height;
  FPixels = std::move(pixels);
}

void TBitmap::LoadFromFile(const std::string& path) { *this = ReadBmpFile(path); }

}  // namespace picture
