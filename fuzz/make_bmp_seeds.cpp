// SPDX-License-Identifier: GPL-2.0-or-later
// Writes one small bitmap of every variant the reader knows into a folder,
// as the fuzzer's starting corpus.

#include <cstdio>
#include <string>
#include <vector>

#include "support/bmp_writer.h"

using picture::testing::PaddedRows;
using picture::testing::Rle;
using picture::testing::TBmpFields;
using picture::testing::WriteBmp;

namespace {

// Describes each bitmap as a named set of header fields and pixel bytes, which WriteBmp turns into
// a file's bytes. The uncompressed seeds share two sets of rows, indexed and rgb, while the two
// run-length seeds spell out their own codes. The folder comes from the single argument, checked
// before anything is built.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bmp_seeds FOLDER\n");
    return 2;
  }
  const auto indexed = PaddedRows({{0x12, 0x30, 0x01}, {0x23, 0x10, 0x02}});
  const auto rgb = PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18}});
  // In rle8, 2, 1 is a run of two pixels of colour 1; 0, 3, 1, 2, 3, 0 holds three literal pixels
  // and a pad byte; 0, 0 ends the row; 0, 2, 1, 0 skips one pixel right; 0, 1 ends the picture.
  const std::vector<std::pair<const char*, TBmpFields>> seeds = {
      {"1-bit",
       {.BitCount = 1, .ColorsUsed = 2, .ColorTable = {0, 0xFFFFFF}, .PixelData = indexed}},
      {"4-bit", {.BitCount = 4, .ColorsUsed = 4, .ColorTable = kPalette, .PixelData = indexed}},
      {"8-bit-top-down",
       {.Height = -2,
        .BitCount = 8,
        .ColorsUsed = 4,
        .ColorTable = kPalette,
        .PixelData = indexed}},
      {"16-bit", {.BitCount = 16, .PixelData = rgb}},
      {"16-bit-fields",
       {.BitCount = 16, .Compression = 3, .Masks = {0xF800, 0x07E0, 0x1F}, .PixelData = rgb}},
      {"24-bit", {.PixelData = rgb}},
      {"32-bit-fields-v4",
       {.HeaderSize = 108,
        .BitCount = 32,
        .Compression = 3,
        .Masks = {0xFF, 0xFF00, 0xFF0000},
        .PixelData = rgb}},
      {"core-8-bit",
       {.HeaderSize = 12, .BitCount = 1, .ColorTable = {0, 0xFFFFFF}, .PixelData = indexed}},
      {"rle8", Rle({.BitCount = 8,
                    .Compression = 1,
                    .ColorsUsed = 4,
                    .ColorTable = kPalette,
                    .PixelData = {2, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 0, 1, 3, 0, 1}})},
      {"rle4", Rle({.BitCount = 4,
                    .Compression = 2,
                    .ColorsUsed = 4,
                    .ColorTable = kPalette,
                    .PixelData = {3, 0x12, 0, 0, 0, 3, 0x12, 0x30, 0, 2, 1, 0, 0, 1}})},
  };
  for (const auto& [name, fields] : seeds) {
    // Names must differ, or two seeds would go to the same path.
    picture::testing::WriteFile(std::string(argv[1]) + "/" + name + ".bmp", WriteBmp(fields));
  }
  return 0;
}
