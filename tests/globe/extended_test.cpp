// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/extended.h"
#include "globe/wrapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace globe {
namespace {

// The extended real's significand and exponent, for any TExtended.
struct TParts {
  uint64_t Significand;
  int Exponent;  // of the significand's top bit
};

// Takes the nearest double first and then what is left, which fits a double too. For pi, frexp
// gives a fraction in [0.5, 1) and the exponent 2, hence 1 for the top bit; the fraction makes
// 0xC90FDAA22168C000 and the rest adds 0x235. Where the double lies above x the rest is negative,
// and the unsigned sum wraps to subtract it.
TParts PartsOf(TExtended x) {
  int exponent = 0;
  const double high = static_cast<double>(x);
  const double low = static_cast<double>(x - TExtended(high));
  const double fraction = std::frexp(high, &exponent);
  const auto top = static_cast<uint64_t>(std::ldexp(fraction, 64));
  const auto rest = static_cast<int64_t>(std::ldexp(low, 64 - exponent));
  return {top + static_cast<uint64_t>(rest), exponent - 1};
}

TEST(Extended, PiIsTheNearestExtendedReal) {
  const TParts pi = PartsOf(kPi);
  EXPECT_EQ(pi.Significand, 0xC90FDAA22168C235);
  EXPECT_EQ(pi.Exponent, 1);
}

TEST(Extended, SineAndCosineOfKeyAngles) {
  const TExtended quarter = std::numbers::pi / 2;  // the double nearest pi/2
  EXPECT_EQ(static_cast<double>(ExtendedSin(0.0)), 0.0);
  EXPECT_EQ(static_cast<double>(ExtendedCos(0.0)), 1.0);
  EXPECT_EQ(static_cast<double>(ExtendedSin(quarter)), 1.0);
  // Just short of pi/2 and just beyond pi: small, with the sign of the true value.
  EXPECT_GT(static_cast<double>(ExtendedCos(quarter)), 6.1e-17);
  EXPECT_LT(static_cast<double>(ExtendedCos(quarter)), 6.2e-17);
  // kPi is rounded up by about 5e-20, so its sine is about -5e-20; a kPi held as a double would
  // give about 1.2e-16.
  EXPECT_LT(static_cast<double>(ExtendedSin(kPi)), -4e-20);
  EXPECT_GT(static_cast<double>(ExtendedSin(kPi)), -6e-20);
}

TEST(RoundToInt32, RoundsHalvesToEvenAndWraps) {
  struct TCase {
    double Value;
    int32_t Expected;
  };
  const TCase cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-62.5, -62},
      {-0.5, 0},
      {-0.5000000001, -1},
      {97.49999999, 97},
      {2147483647.6, INT32_MIN},  // 2^31 wraps to -2^31
      {-2147483648.4, INT32_MIN},
      {4294967296.0 + 5, 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(RoundToInt32(TExtended(c.Value)), c.Expected);
  }
  // At a half, a double's last bit is 2^-53, so a detour through double would lose the 2^-60 and
  // round the tie to 0.
  const TExtended justAboveAHalf = TExtended(0.5) + TExtended(0x1p-60);
  EXPECT_EQ(RoundToInt32(justAboveAHalf), 1) << "a half and less than a double's last bit";
}

TEST(Wrapping, SumsAndDifferencesWrapModulo2To32) {
  EXPECT_EQ(WrappingAdd(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(WrappingAdd(INT32_MIN, INT32_MIN), 0);
  EXPECT_EQ(WrappingSub(INT32_MIN, 1), INT32_MAX);
  // The true difference is -(2^32 - 1), which is 1 modulo 2^32.
  EXPECT_EQ(WrappingSub(INT32_MIN, INT32_MAX), 1);
  EXPECT_EQ(WrappingAdd(-5, 3), -2);
}

}  // namespace
}  // namespace globe
