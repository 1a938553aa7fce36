// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picture::testing {

// Every field of a Windows bitmap file, written as stated; the file size and
// the pixel-data offset are computed when left at 0.
struct TBmpFields {
  uint16_t Type = 0x4D42;  // "BM"
  uint32_t FileSize = 0;
  uint32_t OffBits = 0;
  uint32_t HeaderSize = 40;  // 12: the OS/2 core header
  int32_t Width = 3;
  int32_t Height = 2;
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;  // 1 RLE8, 2 RLE4, 3 bit fields
  uint32_t ImageSize = 0;
  uint32_t ColorsUsed = 0;
  // Inside the header when it has room for them (52 bytes or more), else
  // right after it.
  std::vector<uint32_t> Masks;
  // 0x00RRGGBB; written as blue, green, red and, but after a core header,
  // a zero byte.
  std::vector<uint32_t> ColorTable;
  std::vector<uint8_t> PixelData;
};

std::vector<uint8_t> WriteBmp(const TBmpFields& fields);

// Rows of pixel bytes, each padded with zeros to a multiple of four bytes.
std::vector<uint8_t> PaddedRows(const std::vector<std::vector<uint8_t>>& rows);

// Run-length coded data states its length in the header, as encoders write
// it; without it the length would be that of uncompressed rows.
TBmpFields Rle(TBmpFields fields);

// Writes bytes to a file.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Writes bytes to a file of that name in the test process's own temporary
// folder (GoogleTest's TempDir); its path.
std::string WriteTempFile(const std::string& name, const std::vector<uint8_t>& bytes);

}  // namespace picture::testing
