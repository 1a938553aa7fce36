// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/bmp_reader.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/errors.h"
#include "support/bmp_writer.h"

namespace picture {
namespace {

using testing::PaddedRows;
using testing::Rle;
using testing::TBmpFields;
using testing::WriteBmp;
using testing::WriteTempFile;

// Builds bitmap files in memory from field lists and checks what DecodeBmp and
// TBitmap::LoadFromFile make of them. One table holds readable variants with the pixels they must
// give, and another holds bad files with their exact error messages; the second serves both the
// decoder's tests and the loader's. Expected pixels are 0xAARRGGBB with full alpha, top row first,
// whatever the order in the file. The loader's tests go through real files in the temporary folder
// and also cover paths that must not be opened.
constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF;
constexpr uint32_t W = 0xFFFFFFFF, K = 0xFF000000, Y = 0xFF808080;

// Black, red, green, blue, white, gray as 0x00RRGGBB.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080};
// The test picture, top row first: red, green, blue over white, black, gray.
const std::vector<uint32_t> kPicture = {R, G, B, W, K, Y};

// The palette stretched with black entries to the size of a full table.
std::vector<uint32_t> FullTable(size_t entries) {
  std::vector<uint32_t> table = kPalette;
  table.resize(entries);
  return table;
}

// WriteBmp fills in the fields that a row leaves out, so each row names just what sets it apart.
// The picture must come out 3 x 2 in each case.
struct TVariant {
  const char* Name;
  TBmpFields Fields;
  std::vector<uint32_t> Pixels;  // top row first
};

// The run-length rows are pairs of count and index, with a count of 0 as an escape. In the mid-row
// move, 1,1 paints column 0 red, 0,2,1,0 steps one column on from column 1, and 1,4 paints column
// 2 white, which leaves column 1 black. In the last RLE4 row a move leads to column 2, where a run
// of five has room for one pixel: red is kept and the other four are dropped, not carried into the
// row above.
std::vector<TVariant> Variants() {
  // Bitmaps store the bottom row first and each pixel as blue, green, red, so 0, 0, 0xFF is red.
  // The nine bytes of a row are padded to twelve.
  const auto rgb24 = PaddedRows(
      {{0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80}, {0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}});
  // The fourth byte of each pixel is 0 here, yet the expected pixels are opaque: it must not be
  // taken as alpha.
  const auto rgb32 = PaddedRows({{0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80, 0},
                                 {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}});
  // Indexes into kPalette: 4, 0, 5 is white, black, gray, and 1, 2, 3 is red, green, blue.
  const auto indexed8 = PaddedRows({{4, 0, 5}, {1, 2, 3}});
  // At 1 bit, 0x40 is 010 from the high bit down: red, blue, red. Narrow channels are stretched to
  // eight bits: in 5-5-5 the bytes 0x10, 0x42 make 0x4210, 16 of 31 in each channel, which gives
  // 0x84; in 5-6-5 green is 32 of 63 and gives 0x82. An offset of 9999 must not matter, as the
  // pixels are read from where the headers and table end. Of the 14 bytes in the last row, twelve
  // fill the bottom row, and the two left over do not make a top row.
  return {
      {"1 bit",
       {.BitCount = 1,
        .ColorTable = {0xFF0000, 0x0000FF},
        .PixelData = PaddedRows({{0xC0}, {0x40}})},
       {R, B, R, B, B, R}},
      {"4 bits",
       {.BitCount = 4,
        .ColorTable = FullTable(16),
        .PixelData = PaddedRows({{0x40, 0x50}, {0x12, 0x30}})},
       kPicture},
      {"8 bits", {.BitCount = 8, .ColorTable = FullTable(256), .PixelData = indexed8}, kPicture},
      {"8 bits, colours used 6",
       {.BitCount = 8, .ColorsUsed = 6, .ColorTable = kPalette, .PixelData = indexed8},
       kPicture},
      {"8 bits top-down",
       {.Height = -2,
        .BitCount = 8,
        .ColorsUsed = 6,
        .ColorTable = kPalette,
        .PixelData = PaddedRows({{1, 2, 3}, {4, 0, 5}})},
       kPicture},
      {"16 bits 5-5-5",
       {.BitCount = 16,
        .PixelData = PaddedRows({{0xFF, 0x7F, 0, 0, 0x10, 0x42}, {0, 0x7C, 0xE0, 0x03, 0x1F, 0}})},
       {R, G, B, W, K, 0xFF848484}},
      {"16 bits 5-6-5 bit fields",
       {.BitCount = 16,
        .Compression = 3,
        .Masks = {0xF800, 0x07E0, 0x001F},
        .PixelData = PaddedRows({{0xFF, 0xFF, 0, 0, 0x10, 0x84}, {0, 0xF8, 0xE0, 0x07, 0x1F, 0}})},
       {R, G, B, W, K, 0xFF848284}},
      {"16 bits 5-6-5 bit fields in a 52-byte header",
       {.HeaderSize = 52,
        .BitCount = 16,
        .Compression = 3,
        .Masks = {0xF800, 0x07E0, 0x001F},
        .PixelData = PaddedRows({{0xFF, 0xFF, 0, 0, 0x10, 0x84}, {0, 0xF8, 0xE0, 0x07, 0x1F, 0}})},
       {R, G, B, W, K, 0xFF848284}},
      {"24 bits", {.PixelData = rgb24}, kPicture},
      {"24 bits after a colour table of two",
       {.ColorsUsed = 2, .ColorTable = {0x123456, 0x654321}, .PixelData = rgb24},
       kPicture},
      {"24 bits top-down",
       {.Height = -2,
        .PixelData = PaddedRows(
            {{0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80}})},
       kPicture},
      {"24 bits, 124-byte header", {.HeaderSize = 124, .PixelData = rgb24}, kPicture},
      {"24 bits, pixel-data offset pointing elsewhere",
       {.OffBits = 9999, .PixelData = rgb24},
       kPicture},
      {"32 bits", {.BitCount = 32, .PixelData = rgb32}, kPicture},
      {"32 bits, bit fields in a 108-byte header",
       {.HeaderSize = 108,
        .BitCount = 32,
        .Compression = 3,
        .Masks = {0x0000FF00, 0x00FF0000, 0xFF000000},
        .PixelData = PaddedRows({{0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0x80, 0x80, 0x80},
                                 {0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF}})},
       kPicture},
      {"OS/2 core, 8 bits",
       {.HeaderSize = 12, .BitCount = 8, .ColorTable = FullTable(256), .PixelData = indexed8},
       kPicture},
      {"OS/2 core, 24 bits", {.HeaderSize = 12, .PixelData = rgb24}, kPicture},
      {"RLE8: runs, a literal, end of line and end of picture",
       Rle({.BitCount = 8,
            .Compression = 1,
            .ColorsUsed = 6,
            .ColorTable = kPalette,
            .PixelData = {1, 4, 1, 0, 1, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}}),
       kPicture},
      {"RLE8: a move leaves black behind",
       Rle({.BitCount = 8,
            .Compression = 1,
            .ColorsUsed = 6,
            .ColorTable = kPalette,
            .PixelData = {3, 4, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1}}),
       {K, R, R, W, W, W}},
      {"RLE8: a move in mid-row counts from the column it is at",
       Rle({.BitCount = 8,
            .Compression = 1,
            .ColorsUsed = 6,
            .ColorTable = kPalette,
            .PixelData = {1, 1, 0, 2, 1, 0, 1, 4, 0, 0, 3, 2, 0, 1}}),
       {G, G, G, R, K, W}},
      {"RLE4: alternating runs and a literal",
       Rle({.BitCount = 4,
            .Compression = 2,
            .ColorTable = FullTable(16),
            .PixelData = {2, 0x40, 1, 0x50, 0, 0, 0, 3, 0x12, 0x30, 0, 1}}),
       kPicture},
      {"RLE4: a move and a run past the row's end",
       Rle({.BitCount = 4,
            .Compression = 2,
            .ColorTable = FullTable(16),
            .PixelData = {0, 2, 2, 0, 5, 0x14, 0, 1}}),
       {K, K, K, K, K, R}},
      {"8 bits, 256 colours none of them black, cut short",
       {.BitCount = 8,
        .ColorTable = std::vector<uint32_t>(256, 0x0000FF),
        .PixelData = PaddedRows({{7, 7, 7}})},
       {K, K, K, B, B, B}},
      {"pixel data cut short: the top row is black",
       {.PixelData = std::vector<uint8_t>(rgb24.begin(), rgb24.begin() + 14)},
       {K, K, K, W, K, Y}},
  };
}

TEST(DecodeBmp, ReadsEveryVariantUprightInItsOwnColours) {
  for (const TVariant& variant : Variants()) {
    SCOPED_TRACE(variant.Name);
    try {
      const TBitmap picture = DecodeBmp(WriteBmp(variant.Fields));
      EXPECT_EQ(picture.Width(), 3);
      EXPECT_EQ(picture.Height(), 2);
      EXPECT_EQ(picture.Pixels(), variant.Pixels);
    } catch (const Exception& error) {
      // Caught here, an error fails its own variant and the loop goes on to the others.
      ADD_FAILURE() << error.what();
    }
  }
}

// A literal of five pixels takes three bytes and a byte of padding; three
// pixels, as in the table above, would read the same bytes with a count one
// short.
TEST(DecodeBmp, AnRle4LiteralOfOddLengthTakesItsLastHalfByteAndItsPadding) {
  // The literal gives indexes 1 to 5, and the pair 1, 0x40 after it the last white pixel. If the
  // padding were not skipped, 0, 1 would be read as the end of the picture and that pixel would
  // stay black.
  const TBitmap picture =
      DecodeBmp(WriteBmp(Rle({.Width = 6,
                              .Height = 1,
                              .BitCount = 4,
                              .Compression = 2,
                              .ColorTable = FullTable(16),
                              .PixelData = {0, 5, 0x12, 0x34, 0x50, 0, 1, 0x40, 0, 1}})));
  EXPECT_EQ(picture.Pixels(), (std::vector<uint32_t>{R, G, B, W, Y, W}));
}

// Nothing at all is an empty picture, while a file of a few bytes is a read error.
TEST(DecodeBmp, NoBytesGiveAnEmptyPicture) { EXPECT_TRUE(DecodeBmp({}).Empty()); }

struct TBadFile {
  const char* Name;
  std::vector<uint8_t> Bytes;
  std::string Message;
};

// Callers pass a size below the file's own; a larger one would add zero bytes instead of cutting.
std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// A file whose header states another size than the one it has.
std::vector<uint8_t> WithHeaderSize(uint32_t size) {
  std::vector<uint8_t> bytes = WriteBmp({});
  // The header size follows the 14-byte file header, lowest byte first: 20 is written as 20, 0, 0,
  // 0.
  for (int i = 0; i < 4; ++i) bytes[14 + i] = static_cast<uint8_t>(size >> (8 * i));
  return bytes;
}

const std::string kReadError = "Stream read error";
const std::string kInvalid = "Bitmap image is not valid";

// A file that ends too early gives the read error, and one whose fields make no sense gives the
// invalid-image error. A header size of 0xFFFFFFFF counts as the first kind, since the file ends
// long before it. The lowest height has no positive counterpart in 32 bits, so it cannot simply be
// negated as -2 can. At four bytes a pixel, 100000 x 100000 needs 40 billion bytes and is answered
// as lack of memory.
std::vector<TBadFile> BadFiles() {
  const TBmpFields bitFields{.BitCount = 16, .Compression = 3, .Masks = {0xF800, 0x07E0, 0x001F}};
  const TBmpFields indexed{.BitCount = 8, .ColorTable = kPalette};
  return {
      {"5 bytes", {'B', 'M', 0, 0, 0}, kReadError},
      {"13 bytes", Cut(WriteBmp({}), 13), kReadError},
      {"ends inside the information header", Cut(WriteBmp({}), 30), kReadError},
      {"ends inside the masks", Cut(WriteBmp(bitFields), 14 + 40 + 6), kReadError},
      {"ends inside the colour table", Cut(WriteBmp(indexed), 14 + 40 + 10), kReadError},
      {"a header of 4 GiB", WithHeaderSize(0xFFFFFFFF), kReadError},
      {"no BM", WriteBmp({.Type = 0x4142}), kInvalid},
      {"an icon",
       {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0x68, 4, 0, 0, 22, 0, 0, 0},
       kInvalid},
      {"a placeable metafile",
       {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x20, 0, 0x20, 0, 0, 0},
       kInvalid},
      {"plane count 2", WriteBmp({.Planes = 2}), kInvalid},
      {"header size 20", WithHeaderSize(20), kInvalid},
      {"header size 0", WithHeaderSize(0), kInvalid},
      {"300 colours used", WriteBmp({.BitCount = 8, .ColorsUsed = 300}), kInvalid},
      {"2 bits per pixel", WriteBmp({.BitCount = 2}), kInvalid},
      {"JPEG compression", WriteBmp({.Compression = 4}), kInvalid},
      {"RLE8 at 24 bits", WriteBmp({.Compression = 1}), kInvalid},
      {"RLE top-down", WriteBmp({.Height = -2, .BitCount = 8, .Compression = 1}), kInvalid},
      {"zero width", WriteBmp({.Width = 0}), kInvalid},
      {"negative width", WriteBmp({.Width = -3}), kInvalid},
      {"zero height", WriteBmp({.Height = 0}), kInvalid},
      {"the lowest height", WriteBmp({.Height = INT32_MIN}), kInvalid},
      {"100000 x 100000 pixels", WriteBmp({.Width = 100000, .Height = 100000}),
       "Win32 Error.  Code: " + std::to_string(ENOMEM) + ".\n" + std::strerror(ENOMEM)},
  };
}

TEST(DecodeBmp, RefusesBadFilesWithTheSystemsMessages) {
  for (const TBadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.Name);
    try {
      DecodeBmp(bad.Bytes);
      // Reached when nothing was thrown.
      ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
      EXPECT_EQ(error.what(), bad.Message);
    }
  }
}

// The bound counts the bytes of the decoded picture, four a pixel, and is inclusive: 4 x 2 pixels
// take 32 bytes, so 32 passes and 31 does not.
TEST(DecodeBmp, MakesPicturesUpToTheBoundAndNoLarger) {
  const auto file = WriteBmp({.Width = 4, .Height = 2});
  EXPECT_EQ(DecodeBmp(file, 32).Pixels().size(), 8u);
  EXPECT_THROW(DecodeBmp(file, 31), EWin32Error);
}

TEST(LoadFromFile, ABadFileLeavesThePictureAsItWas) {
  TBitmap picture;
  picture.LoadFromFile(WriteTempFile(
      "good.bmp", WriteBmp({.PixelData = PaddedRows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}})})));
  // One picture goes through all the bad files, so a change made by any of them shows against this
  // copy.
  const std::vector<uint32_t> before = picture.Pixels();
  for (const TBadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.Name);
    EXPECT_THROW(picture.LoadFromFile(WriteTempFile("bad.bmp", bad.Bytes)), Exception);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Pixels(), before);
  }
}

TEST(LoadFromFile, AMissingFileOrAFolderCannotBeOpened) {
  TBitmap picture;
  const std::string missing = ::testing::TempDir() + "no such file.bmp";
  // On Linux a folder can be opened for reading, so a successful open alone does not show that the
  // path is a file.
  for (const std::string& path : {missing, ::testing::TempDir()}) {
    SCOPED_TRACE(path);
    try {
      picture.LoadFromFile(path);
      ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.what(), "Cannot open file " + path);
    }
  }
}

// A FIFO has no end and, opened for reading, would wait for a writer. The
// load runs in a child that an alarm ends, so that a wait fails the test.
TEST(LoadFromFile, AFifoCannotBeOpenedAndNothingWaitsForAWriter) {
  const std::string fifo = ::testing::TempDir() + "picture.bmp";
  // A FIFO left by an earlier run would make mkfifo fail.
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The alarm's signal ends a waiting child, so WIFEXITED is false below.
    alarm(10);
    try {
      TBitmap().LoadFromFile(fifo);
    } catch (const EFOpenError&) {
      // _exit leaves at once, without running the exit handlers the child inherited from the test
      // program.
      _exit(0);
    }
    // Reached if the load returned without an error.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "refused at once with \"Cannot open file\"";
}

TEST(LoadFromFile, ReplacesThePictureWithTheFilesByItsContent) {
  // The second case has a name that does not end in .bmp: the bytes decide, not the name.
  const struct {
    const char* name;
    const char* file;
    std::vector<uint8_t> bytes;
    int32_t width;  // 0: empty
  } cases[] = {
      {"a zero-byte file empties the picture", "empty.bmp", {}, 0},
      {"a bitmap named as something else", "picture.txt",
       WriteBmp({.Width = 2, .Height = 1, .PixelData = PaddedRows({{1, 2, 3, 4, 5, 6}})}), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap picture;
    // A picture three pixels wide comes first, so that widths of 0 and 2 can only come from the
    // second load.
    picture.LoadFromFile(
        WriteTempFile("good.bmp", WriteBmp({.PixelData = PaddedRows({{1, 2, 3}, {4, 5, 6}})})));
    ASSERT_EQ(picture.Width(), 3);
    picture.LoadFromFile(WriteTempFile(c.file, c.bytes));
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Empty(), c.width == 0);
  }
}

}  // namespace
}  // namespace picture
