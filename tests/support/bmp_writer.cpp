// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <ios>
#include <string>
#include <utility>
#include <vector>

namespace picture::testing {
namespace {

// Builds bitmap files in memory, byte by byte and low byte first, from fields that are written as
// given and not checked against each other. WriteBmp sends the file header, the info or core
// header, the colour table and the pixels in that order through one TByteWriter, whose growing
// size gives the offsets patched in afterwards. The remaining functions prepare pixel data and
// fields for it, or put finished bytes on disk.
class TByteWriter {
 public:
  void U8(uint32_t value) { FBytes.push_back(static_cast<uint8_t>(value)); }
  void U16(uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  void Zeros(size_t count) { FBytes.insert(FBytes.end(), count, 0); }
  void Bytes(const std::vector<uint8_t>& bytes) {
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
  }
  // Overwrites four bytes already written, so at + 4 must not exceed Size().
  void PatchU32(size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) FBytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  size_t Size() const { return FBytes.size(); }
  std::vector<uint8_t> Take() { return std::move(FBytes); }

 private:
  std::vector<uint8_t> FBytes;
};

void WriteInfoHeader(TByteWriter& out, const TBmpFields& fields) {
  const size_t start = out.Size();
  out.U32(fields.HeaderSize);
  out.U32(static_cast<uint32_t>(fields.Width));
  out.U32(static_cast<uint32_t>(fields.Height));
  out.U16(fields.Planes);
  out.U16(fields.BitCount);
  out.U32(fields.Compression);
  out.U32(fields.ImageSize);
  out.U32(2835);  // pixels per metre, 72 per inch
  out.U32(2835);
  out.U32(fields.ColorsUsed);
  out.U32(0);  // colours important
  const bool masksInside = fields.HeaderSize >= 52;
  if (masksInside) {
    for (uint32_t mask : fields.Masks) out.U32(mask);
  }
  // Fills the header up to its stated size: at 40 nothing is added, at 124 with three masks inside
  // 72 zeros follow the 52 bytes written.
  out.Zeros(start + fields.HeaderSize - out.Size());
  if (!masksInside) {
    for (uint32_t mask : fields.Masks) out.U32(mask);
  }
}

}  // namespace

std::vector<uint8_t> WriteBmp(const TBmpFields& fields) {
  TByteWriter out;
  out.U16(fields.Type);
  out.U32(fields.FileSize);
  out.U32(0);  // reserved
  out.U32(fields.OffBits);
  const bool core = fields.HeaderSize == 12;
  if (core) {
    out.U32(12);
    out.U16(static_cast<uint32_t>(fields.Width));
    out.U16(static_cast<uint32_t>(fields.Height));
    out.U16(fields.Planes);
    out.U16(fields.BitCount);
  } else {
    WriteInfoHeader(out, fields);
  }
  for (uint32_t color : fields.ColorTable) {
    out.U8(color);
    out.U8(color >> 8);
    out.U8(color >> 16);
    if (!core) out.U8(0);
  }
  // Must come before the pixels are appended, while the size still equals their offset: 14 + 40 =
  // 54 without masks or colours. The field lies at 10, after type, file size and reserved.
  if (fields.OffBits == 0) out.PatchU32(10, static_cast<uint32_t>(out.Size()));
  out.Bytes(fields.PixelData);
  if (fields.FileSize == 0) out.PatchU32(2, static_cast<uint32_t>(out.Size()));
  return out.Take();
}

std::vector<uint8_t> PaddedRows(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> bytes;
  for (const std::vector<uint8_t>& row : rows) {
    bytes.insert(bytes.end(), row.begin(), row.end());
    // The outer remainder keeps a full row unpadded: 6 bytes gain 2, 12 gain 0 and not 4.
    bytes.insert(bytes.end(), (4 - row.size() % 4) % 4, 0);
  }
  return bytes;
}

TBmpFields Rle(TBmpFields fields) {
  // PixelData must already be set, since its length is taken here.
  fields.ImageSize = static_cast<uint32_t>(fields.PixelData.size());
  return fields;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  // TempDir ends with a separator, so the name follows directly; a repeated name replaces the
  // earlier file.
  const std::string path = ::testing::TempDir() + name;
  WriteFile(path, bytes);
  return path;
}

}  // namespace picture::testing
