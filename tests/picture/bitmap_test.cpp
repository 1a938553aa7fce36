// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "support/bmp_writer.h"

namespace picture {
namespace {

// Pins down how TBitmap reports its size, pixels and generation when built from colours, from
// palette indexes or from a file, and which sizes and pixel counts its constructor turns into an
// empty picture or refuses.
TEST(TBitmap, IsEmptyWhenMade) {
  const TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
}

TEST(TBitmap, HoldsItsSizeAndPixels) {
  const TBitmap bitmap(2, 1, {0xFF112233u, 0xFF445566u});
  EXPECT_FALSE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.Pixels()[1], 0xFF445566u);
}

TEST(TBitmap, AGenerationStaysWithItsContentAndOnlyWithIt) {
  TBitmap first(1, 1, {0xFF112233u});
  const TBitmap same(1, 1, {0xFF112233u});
  const TBitmap copy = first;
  EXPECT_EQ(TBitmap().Generation(), 0u);
  EXPECT_EQ(copy.Generation(), first.Generation());
  // Equal pixels are not enough to share a generation; the copy has it because it was made from
  // `first`.
  EXPECT_NE(same.Generation(), first.Generation());
  EXPECT_NE(first.Generation(), 0u);

  const uint64_t before = first.Generation();
  first.LoadFromFile(testing::WriteTempFile(
      "one.bmp", testing::WriteBmp({.Width = 1, .Height = 1, .PixelData = {1, 2, 3, 0}})));
  EXPECT_NE(first.Generation(), before);
  const uint64_t loaded = first.Generation();
  // Two bytes end inside the file header, so the load throws and must leave the generation as the
  // good load set it.
  EXPECT_ANY_THROW(first.LoadFromFile(testing::WriteTempFile("bad.bmp", {'B', 'M'})));
  EXPECT_EQ(first.Generation(), loaded);
}

TEST(TBitmap, ShowsPaletteIndexesInTheirColours) {
  TPalette palette{};
  palette[0] = 0xFF000000u;
  palette[7] = 0xFFABCDEFu;
  const TBitmap bitmap(3, 2, std::vector<uint8_t>{7, 0, 7, 0, 7, 0}, palette);
  EXPECT_EQ(bitmap.Pixels(), (std::vector<uint32_t>{0xFFABCDEFu, 0xFF000000u, 0xFFABCDEFu,
                                                    0xFF000000u, 0xFFABCDEFu, 0xFF000000u}));
  std::vector<uint32_t> row(2);
  // The second row holds 0, 7, 0. From column 1 the two places in `row` take 7 and 0.
  bitmap.CopyRow(1, 1, row);
  EXPECT_EQ(row, (std::vector<uint32_t>{0xFFABCDEFu, 0xFF000000u}));
}

TEST(TBitmap, ZeroWidthOrHeightIsEmpty) {
  EXPECT_TRUE(TBitmap(0, 5, {}).Empty());
  // Without rows the width reads 0 too, although 5 was passed.
  EXPECT_EQ(TBitmap(5, 0, {}).Width(), 0);
}

TEST(TBitmap, RefusesPixelsThatDoNotMatchItsSize) {
  // 2 x 2 needs four pixels and gets three.
  EXPECT_THROW(TBitmap(2, 2, {0, 0, 0}), std::invalid_argument);
  EXPECT_THROW(TBitmap(-1, 1, {}), std::invalid_argument);
}

}  // namespace
}  // namespace picture
