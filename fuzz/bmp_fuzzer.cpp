// SPDX-License-Identifier: GPL-2.0-or-later
// Feeds arbitrary bytes to the bitmap reader: it must raise one of its own
// errors or make a picture, and never read, write or allocate out of bounds.
// Pictures are held to 1 MiB so that the fuzzer spends its time on the
// format rather than on filling huge pictures with black.

#include <cstddef>
#include <cstdint>
#include <span>

#include "picture/bmp_reader.h"
#include "picture/errors.h"

namespace {
constexpr uint64_t kMaxFuzzedPictureBytes = uint64_t{1} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const picture::TBitmap picture =
        picture::DecodeBmp(std::span(data, size), kMaxFuzzedPictureBytes);
    // Every pixel, through the palette where there is one, is an opaque colour.
    for (const uint32_t pixel : picture.Pixels()) {
      if (pixel >> 24 != 0xFF) __builtin_trap();
    }
  } catch (const picture::Exception&) {
  }
  return 0;
}
