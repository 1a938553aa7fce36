// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/mul_div.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace picture {
namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroAndAnswersNothingBeyondInt32) {
  constexpr int64_t kLargest = (int64_t{1} << 32) - 1;
  const struct {
    const char* name;
    int64_t number;
    int32_t numerator;
    int32_t denominator;
    std::optional<int32_t> result;
  } cases[] = {
      {"exact", 6, 4, 3, 8},
      {"below a half", 10, 1, 3, 3},
      {"a half, up", 5, 1, 2, 3},
      {"a half, down when negative", -5, 1, 2, -3},
      {"a negative numerator", 5, -1, 2, -3},
      {"a negative denominator", 5, 1, -2, -3},
      {"both negative", -5, 1, -2, 3},
      {"a font of 16 pixels", 553, 16, 13, 681},
      {"a product beyond 32 bits", 2147483647, 2147483647, 2147483647, 2147483647},
      {"the largest number", kLargest, 2147483647, 2147483647, std::nullopt},
      {"the largest number, scaled down", kLargest, 96, 2540, 162329473},
      {"the smallest number, scaled down", -kLargest, 96, 2540, -162329473},
      {"a number beyond 32 bits", kLargest + 1, 1, 2, std::nullopt},
      {"a negative number beyond 32 bits", -kLargest - 1, 1, 2, std::nullopt},
      {"a result above int32", 2147483647, 2, 1, std::nullopt},
      {"the lowest int32", -2147483648, 1, 1, -2147483648},
      {"below the lowest", -2147483648, -1, -1, -2147483648},
      {"above the highest", -2147483648, -1, 1, std::nullopt},
      {"a zero denominator", 1, 1, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.result);
  }
}

}  // namespace
}  // namespace picture
