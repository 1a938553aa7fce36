// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/metafile_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace preview::testing {
namespace {

class TLittleEndian {
 public:
  TLittleEndian& Word(uint32_t value) {
    FBytes.push_back(static_cast<uint8_t>(value));
    FBytes.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
  }
  TLittleEndian& DoubleWord(uint32_t value) { return Word(value).Word(value >> 16); }
  TLittleEndian& Rect(const TRect& rect) {
    return DoubleWord(rect.Left)
        .DoubleWord(rect.Top)
        .DoubleWord(rect.Right)
        .DoubleWord(rect.Bottom);
  }
  // The first count bytes of the other's.
  TLittleEndian& Append(const TLittleEndian& other, uint32_t count) {
    FBytes.insert(FBytes.end(), other.FBytes.begin(), other.FBytes.begin() + count);
    return *this;
  }
  std::vector<uint8_t> Bytes() const { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
};

// A stretched 4 x 4 bitmap of 24 bits: the record's size and function, the
// raster operation, source and destination, a 40-byte header's fields and
// 48 bytes of pixels.
constexpr uint32_t kStretchedBitmapWords = 3 + 2 + 8 + 20 + 24;

void AddStretchedBitmap(TLittleEndian& wmf, uint32_t headerSize) {
  wmf.DoubleWord(kStretchedBitmapWords).Word(0x0B41).DoubleWord(0xCC0020);  // source copy
  wmf.Word(4).Word(4).Word(0).Word(0).Word(4).Word(4).Word(0).Word(0);
  wmf.DoubleWord(headerSize).DoubleWord(4).DoubleWord(4).Word(1).Word(24);
  for (int i = 0; i < 6; ++i) wmf.DoubleWord(0);
  for (int i = 0; i < 24; ++i) wmf.Word(0);
}

constexpr uint32_t kEmfHeaderBytes = 88;
constexpr uint32_t kEmfRectRecordBytes = 24;
constexpr uint32_t kEmfEndBytes = 20;
// A text record's fixed part: type, size, bounds, graphics mode, two scales,
// then the text's reference point, count, offset, options, rectangle and
// offset of the character widths.
constexpr uint32_t kEmfTextFixedBytes = 76;

// An EMR_SMALLTEXTOUT record's fixed part, without a rectangle: type, size,
// the reference point, count, options, graphics mode and two scales.
constexpr uint32_t kEmfSmallTextFixedBytes = 36;
constexpr uint32_t kGlyphIndexOption = 0x10;

uint32_t TextBytes(const std::u16string& text) {
  return (2 * static_cast<uint32_t>(text.size()) + 3) / 4 * 4;
}

uint32_t WholeTextRecordBytes(const TEmfFields& fields) {
  if (fields.Text.empty()) return 0;
  if (fields.SmallTextOut) return kEmfSmallTextFixedBytes + TextBytes(fields.Text);
  return kEmfTextFixedBytes + TextBytes(fields.Text) +
         4 * static_cast<uint32_t>(fields.Text.size());
}

uint32_t TextRecordBytes(const TEmfFields& fields) {
  const uint32_t whole = WholeTextRecordBytes(fields);
  return fields.TextRecordCutTo != 0 ? std::min(fields.TextRecordCutTo, whole) : whole;
}

void AddCharacters(TLittleEndian& emf, const std::u16string& text) {
  for (const char16_t character : text) emf.Word(character);
  if (text.size() % 2 != 0) emf.Word(0);
}

// An EMR_SMALLTEXTOUT record: the text at (10, 10), with no rectangle.
void AddSmallText(TLittleEndian& emf, const TEmfFields& fields) {
  constexpr uint32_t kNoRectangleOption = 0x100;
  const uint32_t options = kNoRectangleOption | (fields.GlyphIndexes ? kGlyphIndexOption : 0);
  emf.DoubleWord(108).DoubleWord(TextRecordBytes(fields));
  emf.DoubleWord(10).DoubleWord(10).DoubleWord(static_cast<uint32_t>(fields.Text.size()));
  emf.DoubleWord(options).DoubleWord(1).DoubleWord(0).DoubleWord(0);  // compatible, no scales
  AddCharacters(emf, fields.Text);
}

// An EMR_EXTTEXTOUTW record: the text at (10, 10), each character 8 units
// wide.
void AddText(TLittleEndian& emf, const TEmfFields& fields) {
  const std::u16string& text = fields.Text;
  const auto characters = static_cast<uint32_t>(text.size());
  emf.DoubleWord(84).DoubleWord(TextRecordBytes(fields)).Rect({0, 0, -1, -1});
  emf.DoubleWord(1).DoubleWord(0).DoubleWord(0);  // compatible mode, no scales
  emf.DoubleWord(10).DoubleWord(10).DoubleWord(characters).DoubleWord(kEmfTextFixedBytes);
  emf.DoubleWord(fields.GlyphIndexes ? kGlyphIndexOption : 0).Rect({0, 0, -1, -1});
  emf.DoubleWord(kEmfTextFixedBytes + TextBytes(text));
  AddCharacters(emf, text);
  for (uint32_t i = 0; i < characters; ++i) emf.DoubleWord(8);
}

}  // namespace

std::vector<uint8_t> WriteEmf(const TEmfFields& fields) {
  const uint32_t records =
      2 + (fields.Clipped ? 1 : 0) + (fields.Text.empty() ? 0 : 1) + (fields.Ends ? 1 : 0);
  const uint32_t bytes = kEmfHeaderBytes + kEmfRectRecordBytes * (fields.Clipped ? 2 : 1) +
                         TextRecordBytes(fields) + (fields.Ends ? kEmfEndBytes : 0);
  TLittleEndian emf;
  emf.DoubleWord(1).DoubleWord(kEmfHeaderBytes);  // the header record, its size
  emf.Rect(fields.Bounds).Rect(fields.Frame);
  emf.DoubleWord(0x464D4520).DoubleWord(0x10000);  // " EMF", version
  emf.DoubleWord(bytes).DoubleWord(records);
  emf.Word(1).Word(0).DoubleWord(0).DoubleWord(0).DoubleWord(0);  // handles, description, palette
  emf.DoubleWord(1024).DoubleWord(768).DoubleWord(270).DoubleWord(203);
  if (fields.Clipped) {
    emf.DoubleWord(0x1E).DoubleWord(kEmfRectRecordBytes).Rect(fields.Clip);  // intersect clip
  }
  emf.DoubleWord(0x2B)
      .DoubleWord(fields.RectangleRecordSize + 2 * fields.RectangleRecordExtraWords)
      .Rect(fields.Rectangle);
  for (uint32_t i = 0; i < fields.RectangleRecordExtraWords; ++i) emf.Word(0);
  if (!fields.Text.empty()) {
    TLittleEndian text;
    fields.SmallTextOut ? AddSmallText(text, fields) : AddText(text, fields);
    emf.Append(text, TextRecordBytes(fields));
  }
  if (fields.Ends) {
    emf.DoubleWord(14)
        .DoubleWord(kEmfEndBytes)
        .DoubleWord(0)
        .DoubleWord(16)
        .DoubleWord(kEmfEndBytes);
  }
  return emf.Bytes();
}

std::vector<uint8_t> WriteWmf(const TWmfFields& fields) {
  TLittleEndian wmf;
  const uint32_t placeable[] = {0xCDD7,
                                0x9AC6,
                                0,
                                static_cast<uint16_t>(fields.Box.Left),
                                static_cast<uint16_t>(fields.Box.Top),
                                static_cast<uint16_t>(fields.Box.Right),
                                static_cast<uint16_t>(fields.Box.Bottom),
                                fields.UnitsPerInch,
                                0,
                                0};
  uint16_t checksum = 0;
  for (uint32_t word : placeable) {
    wmf.Word(word);
    checksum ^= static_cast<uint16_t>(word);
  }
  wmf.Word(checksum);
  const uint32_t bitmapWords = fields.BitmapHeaderSize ? kStretchedBitmapWords : 0;
  wmf.Word(1).Word(9).Word(0x300).DoubleWord(19 + bitmapWords).Word(0);  // size in words
  wmf.DoubleWord(std::max<uint32_t>(7, bitmapWords)).Word(0);            // largest record
  const TRect& r = fields.Rectangle;
  wmf.DoubleWord(7).Word(0x041B);  // a rectangle: bottom, right, top, left
  wmf.Word(r.Bottom).Word(r.Right).Word(r.Top).Word(r.Left);
  if (fields.BitmapHeaderSize) AddStretchedBitmap(wmf, *fields.BitmapHeaderSize);
  wmf.DoubleWord(3).Word(0);  // end of file
  return wmf.Bytes();
}

}  // namespace preview::testing
