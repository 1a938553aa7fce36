// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace preview::testing {

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

// An enhanced metafile that draws one filled rectangle, optionally through a
// clip rectangle, on a reference device of 1024 x 768 pixels and 270 x 203
// millimetres (3.79 pixels to the millimetre).
struct TEmfFields {
  TRect Bounds{0, 0, 99, 49};     // what it draws, in the device's pixels
  TRect Frame{0, 0, 2640, 1320};  // round the picture, in 0.01 mm
  TRect Rectangle{10, 10, 90, 40};
  bool Clipped = false;
  TRect Clip{20, 20, 80, 40};
  // The rectangle record's size as stated; its true size is 24.
  uint32_t RectangleRecordSize = 24;
  // 16-bit words of zeros after the rectangle, counted in its stated size.
  uint32_t RectangleRecordExtraWords = 0;
  // When not empty, a line of text drawn at (10, 10) after the rectangle,
  // given as characters or, when set, as glyph indexes; in an
  // EMR_EXTTEXTOUTW record or, when set, an EMR_SMALLTEXTOUT one.
  std::u16string Text;
  bool GlyphIndexes = false;
  bool SmallTextOut = false;
  // Where not 0, the text record ends after this many bytes, as its stated
  // size says.
  uint32_t TextRecordCutTo = 0;
  // Whether the end-of-file record closes it.
  bool Ends = true;
};

std::vector<uint8_t> WriteEmf(const TEmfFields& fields);

// A placeable metafile that draws the outline of one rectangle.
struct TWmfFields {
  TRect Box{0, 0, 120, 80};  // its bounding box, in its own units
  uint16_t UnitsPerInch = 96;
  TRect Rectangle{20, 10, 90, 40};
  // When set, a record that stretches a 4 x 4 bitmap follows, its bitmap
  // header stating this size.
  std::optional<uint32_t> BitmapHeaderSize;
};

std::vector<uint8_t> WriteWmf(const TWmfFields& fields);

}  // namespace preview::testing
