// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/extended.h"
#include "globe/wrapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>

namespace globe {
namespace {

TEST(Extended, PiIsTheNearestExtendedReal) { EXPECT_EQ(kPi, std::numbers::pi_v<long double>); }

TEST(Extended, SineAndCosineOfKeyAngles) {
  const long double quarter = std::numbers::pi / 2;  // the double nearest pi/2
  EXPECT_EQ(ExtendedSin(0.0L), 0.0L);
  EXPECT_EQ(ExtendedCos(0.0L), 1.0L);
  EXPECT_EQ(ExtendedSin(quarter), 1.0L);
  // Just short of pi/2 and just beyond pi: small, with the sign of the true value.
  EXPECT_GT(ExtendedCos(quarter), 6.1e-17L);
  EXPECT_LT(ExtendedCos(quarter), 6.2e-17L);
  EXPECT_LT(ExtendedSin(kPi), -4e-20L);
  EXPECT_GT(ExtendedSin(kPi), -6e-20L);
}

TEST(RoundToInt32, RoundsHalvesToEvenAndWraps) {
  struct TCase {
    long double Value;
    int32_t Expected;
  };
  const TCase cases[] = {
      {2.5L, 2},
      {3.5L, 4},
      {-62.5L, -62},
      {-0.5L, 0},
      {-0.5000000001L, -1},
      {97.49999999L, 97},
      {2147483647.6L, INT32_MIN},  // 2^31 wraps to -2^31
      {-2147483648.4L, INT32_MIN},
      {4294967296.0L + 5, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.Value));
    EXPECT_EQ(RoundToInt32(c.Value), c.Expected);
  }
}

TEST(Wrapping, SumsAndDifferencesWrapModulo2To32) {
  EXPECT_EQ(WrappingAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(WrappingAdd(INT32_MIN, INT32_MIN), 0);
  EXPECT_EQ(WrappingSub(INT32_MIN, 1), INT32_MAX);
  EXPECT_EQ(WrappingSub(INT32_MIN, INT32_MAX), 1);
  EXPECT_EQ(WrappingAdd(-5, 3), -2);
}

}  // namespace
}  // namespace globe
