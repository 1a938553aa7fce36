// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/soft_extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

// The software extended real against x87's long double, which defines the
// globe's arithmetic: every result must be the same value, bit for bit. The
// reference exists where long double is x87's (x86-64); elsewhere these
// tests have nothing to compare with, and the globe's own tests hold the
// pixels.
namespace globe {
namespace {

constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64;

// Operands that reach every case of the rounding: values of every scale,
// with full 64-bit significands (products and quotients of doubles), with
// few bits (integers and halves, for exact results and ties), near one
// another (for cancellation), and signed zeros.
std::vector<long double> Operands() {
  std::mt19937_64 random(2027);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> scale(-80, 80);
  std::vector<long double> operands = {0.0L, -0.0L, 1.0L, -1.0L, 0.5L, 180.0L, 3.0L, 1e-20L};
  for (int i = 0; i < 400; ++i) {
    const long double a = std::ldexp(unit(random), scale(random));
    const long double b = unit(random);
    operands.push_back(a);
    operands.push_back(a * b);
    operands.push_back(a / (b + 2));
    operands.push_back(std::nearbyint(a * 1024) / 2);
    operands.push_back(a * b + std::ldexp(1.0L, -70) * b);
  }
  return operands;
}

void ExpectSame(long double expected, const TSoftExtended& actual, const char* operation) {
  ASSERT_EQ(ToLongDouble(actual), expected) << operation;
  ASSERT_EQ(std::signbit(ToLongDouble(actual)), std::signbit(expected)) << operation << " sign";
}

class SoftExtended : public testing::Test {
 protected:
  void SetUp() override {
    if (!kLongDoubleIsX87) GTEST_SKIP() << "the reference is x87's long double";
  }
};

TEST_F(SoftExtended, SumsDifferencesProductsAndQuotientsAreX87s) {
  const std::vector<long double> operands = Operands();
  for (size_t i = 0; i < operands.size(); ++i) {
    for (size_t j = i % 7; j < operands.size(); j += 7) {
      const long double a = operands[i];
      const long double b = operands[j];
      SCOPED_TRACE(testing::Message() << static_cast<double>(a) << ", " << static_cast<double>(b));
      const TSoftExtended softA = FromLongDouble(a);
      const TSoftExtended softB = FromLongDouble(b);
      ExpectSame(a + b, softA + softB, "+");
      ExpectSame(a - b, softA - softB, "-");
      ExpectSame(a * b, softA * softB, "*");
      if (b != 0) ExpectSame(a / b, softA / softB, "/");
    }
  }
}

// A part 64 or 65 places below the other, whose lowest bit, shifted out,
// decides between a tie and more than one: 1 and 1 + 2^-63, times a power.
TEST_F(SoftExtended, SumsWithAPartFarBelowRoundAsTheExactSum) {
  const long double justOverOne = 1.0L + std::ldexp(1.0L, -63);
  for (const auto& [a, b] : std::vector<std::pair<long double, long double>>{
           {1.0L, std::ldexp(justOverOne, -64)},
           {1.0L, -std::ldexp(justOverOne, -65)},
           {-1.0L, std::ldexp(justOverOne, -65)},
           {std::ldexp(1.0L, 40), std::ldexp(justOverOne, -24)}}) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(a) << ", " << static_cast<double>(b));
    ExpectSame(a + b, FromLongDouble(a) + FromLongDouble(b), "+");
    ExpectSame(b + a, FromLongDouble(b) + FromLongDouble(a), "+");
  }
}

TEST_F(SoftExtended, ConversionsAndRoundingAreX87s) {
  for (const long double x : Operands()) {
    SCOPED_TRACE(static_cast<double>(x));
    const auto asDouble = static_cast<double>(x);
    ExpectSame(asDouble, TSoftExtended(asDouble), "from a double");
    EXPECT_EQ(static_cast<double>(FromLongDouble(x)), asDouble) << "to a double";
    if (std::fabs(x) < 0x1p62L) {
      EXPECT_EQ(RoundToInt32(FromLongDouble(x)),
                static_cast<int32_t>(static_cast<uint32_t>(std::llrint(x))));
    }
  }
  const double subnormal = std::numeric_limits<double>::denorm_min() * 3;
  ExpectSame(subnormal, TSoftExtended(subnormal), "from a subnormal double");
}

#if defined(__x86_64__)
// The C library's sine of the angle reduced as x87 reduces it, rounded to
// 64 bits: x87's own within a few units of 2^-64 (neither is correctly
// rounded, and here the reduced angle is itself rounded to x87's 64 bits).
TEST_F(SoftExtended, SineAndCosineAreWithinTheirLastBitsOfX87s) {
  constexpr double kTolerance = 0x1p-62;
  for (const long double x : Operands()) {
    if (std::fabs(x) > 1e6L) continue;
    SCOPED_TRACE(static_cast<double>(x));
    long double sine = x;
    long double cosine = x;
    asm("fsin" : "+t"(sine));
    asm("fcos" : "+t"(cosine));
    EXPECT_NEAR(static_cast<double>(ToLongDouble(ExtendedSin(FromLongDouble(x))) - sine), 0,
                kTolerance);
    EXPECT_NEAR(static_cast<double>(ToLongDouble(ExtendedCos(FromLongDouble(x))) - cosine), 0,
                kTolerance);
  }
  long double negativeZero = -0.0L;
  asm("fsin" : "+t"(negativeZero));
  ExpectSame(negativeZero, ExtendedSin(FromLongDouble(-0.0L)), "the sine of -0");
}
#endif

}  // namespace
}  // namespace globe
