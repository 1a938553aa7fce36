// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

// The globe's extended real done in integer arithmetic: a 64-bit significand
// and every result rounded to nearest, ties to even, as x87's long double
// does at its default precision. On processors without x87 (arm64's long
// double is binary128, in software and rounded to 113 bits) it gives the
// same values as x86-64's, and so the same pixels. Finite values only, in
// x87's normal range: the globe's sums and products never leave it. The
// sums, products and conversions are inline: the paint makes a dozen for
// every point of the grid.
namespace globe {

class TSoftExtended {
 public:
  constexpr TSoftExtended() = default;
  // Exactly the double's value; and so every int32_t.
  TSoftExtended(double value);  // NOLINT(google-explicit-constructor): as long double converts

  // The value significand * 2^exponent, exactly.
  static constexpr TSoftExtended FromParts(bool negative, uint64_t significand, int32_t exponent) {
    TSoftExtended x;
    x.FNegative = negative;
    if (significand == 0) return x;
    const int shift = std::countl_zero(significand);
    x.FSignificand = significand << shift;
    x.FExponent = exponent - shift;
    return x;
  }

  // The value significand * 2^exponent, its significand's top bit set.
  static constexpr TSoftExtended Normal(bool negative, uint64_t significand, int32_t exponent) {
    TSoftExtended x;
    x.FNegative = negative;
    x.FSignificand = significand;
    x.FExponent = exponent;
    return x;
  }

  // The double nearest the value, ties to even.
  explicit operator double() const;

  bool Negative() const { return FNegative; }
  // The value is Significand() * 2^Exponent(); the significand's top bit is
  // set, or the value is zero.
  uint64_t Significand() const { return FSignificand; }
  int32_t Exponent() const { return FExponent; }

  friend TSoftExtended operator-(TSoftExtended x) {
    x.FNegative = !x.FNegative;
    return x;
  }
  friend TSoftExtended operator+(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator-(const TSoftExtended& a, const TSoftExtended& b) { return a + -b; }
  friend TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b);
  friend TSoftExtended operator/(const TSoftExtended& a, const TSoftExtended& b);
  friend bool operator==(const TSoftExtended& a, const TSoftExtended& b);

 private:
  bool FNegative = false;
  uint64_t FSignificand = 0;
  int32_t FExponent = 0;
};

// Nearest integer, an exact half going to the even neighbour, reduced to a
// signed 32-bit value modulo 2^32. The value must lie within the 64-bit range.
inline int32_t RoundToInt32(const TSoftExtended& x);

// The sine and cosine, of the angle reduced as x87 reduces it, through the
// C library's long double functions (at least 64 bits of significand where
// this type is used), rounded to 64 bits.
TSoftExtended ExtendedSin(const TSoftExtended& x);
TSoftExtended ExtendedCos(const TSoftExtended& x);

// The C library's long double, which holds every value of this type where
// the type is used (64 bits of significand or more): to it exactly, from it
// rounded to 64 bits, ties to even, a zero keeping its sign.
long double ToLongDouble(const TSoftExtended& x);
TSoftExtended FromLongDouble(long double value);

namespace soft_extended {

// GCC's and Clang's 128-bit integer, on every 64-bit processor.
__extension__ typedef unsigned __int128 TUint128;

// Bits kept below a sum's operands, so that the rounding point of any sum
// lies at least two bits above the lowest one, where an inexact alignment's
// bits are jammed: the result is then rounded as the exact sum would be.
inline constexpr int kGuardBits = 62;

inline int BitLength(TUint128 value) {
  const auto high = static_cast<uint64_t>(value >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<uint64_t>(value));
}

// Whether the bits below the kept ones round it up: more than a half, or a
// half with an odd kept part. In words of 64 or 128 bits.
template <typename TWord>
bool RoundsUp(TWord rest, TWord half, TWord kept) {
  return rest > half || (rest == half && (kept & 1) != 0);
}

// value * 2^exponent rounded to 64 bits, ties to even. value may be zero.
inline TSoftExtended Rounded(bool negative, TUint128 value, int32_t exponent) {
  const int excess = BitLength(value) - 64;
  if (excess <= 0)
    return TSoftExtended::FromParts(negative, static_cast<uint64_t>(value), exponent);
  const TUint128 half = TUint128{1} << (excess - 1);
  TUint128 kept = value >> excess;
  exponent += excess;
  if (RoundsUp(value & ((half << 1) - 1), half, kept)) ++kept;
  if (kept >> 64 != 0) {  // rounded up to 2^64
    kept >>= 1;
    ++exponent;
  }
  return TSoftExtended::Normal(negative, static_cast<uint64_t>(kept), exponent);
}

// The product of two significands, each with its top bit set, rounded to 64
// bits: the product has 127 or 128 bits, so that the rounding needs only
// its two words.
inline TSoftExtended RoundedProduct(bool negative, uint64_t a, uint64_t b, int32_t exponent) {
  const TUint128 product = TUint128{a} * b;
  auto high = static_cast<uint64_t>(product >> 64);
  auto low = static_cast<uint64_t>(product);
  uint64_t half = uint64_t{1} << 63;
  exponent += 64;
  if ((high >> 63) == 0) {  // 127 bits: one more of them kept
    high = (high << 1) | (low >> 63);
    low &= half - 1;
    half >>= 1;
    --exponent;
  }
  if (RoundsUp(low, half, high)) {
    if (++high == 0) return TSoftExtended::Normal(negative, uint64_t{1} << 63, exponent + 1);
  }
  return TSoftExtended::Normal(negative, high, exponent);
}

// The value shifted right, with a 1 jammed into its lowest bit where any bit
// that is set fell off.
inline TUint128 ShiftedRightJammed(TUint128 value, int32_t shift) {
  if (shift == 0) return value;
  if (shift >= 128) return value != 0 ? 1 : 0;
  const bool lost = (value & ((TUint128{1} << shift) - 1)) != 0;
  return (value >> shift) | (lost ? 1 : 0);
}

// Whether |a| < |b|, both not zero.
inline bool SmallerMagnitude(const TSoftExtended& a, const TSoftExtended& b) {
  if (a.Exponent() != b.Exponent()) return a.Exponent() < b.Exponent();
  return a.Significand() < b.Significand();
}

}  // namespace soft_extended

inline TSoftExtended::TSoftExtended(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  const auto biased = static_cast<int32_t>((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  FNegative = (bits >> 63) != 0;
  if (biased != 0) {
    FSignificand = (fraction | (uint64_t{1} << 52)) << 11;
    FExponent = biased - 1086;
  } else if (fraction != 0) {  // subnormal
    *this = FromParts(FNegative, fraction, -1074);
  }
}

// Rounded to 53 bits, then put together as a double where it is a normal
// one, which are the only doubles that the globe stores; scaled by the C
// library where it is not.
inline TSoftExtended::operator double() const {
  if (FSignificand == 0) return FNegative ? -0.0 : 0.0;
  uint64_t kept = FSignificand >> 11;
  int32_t exponent = FExponent + 11;
  if (soft_extended::RoundsUp(FSignificand & 0x7FF, uint64_t{0x400}, kept)) ++kept;
  if (kept >> 53 != 0) {
    kept >>= 1;
    ++exponent;
  }
  const int32_t biased = exponent + 1075;
  if (biased < 1 || biased > 2046) {
    const double magnitude = std::ldexp(static_cast<double>(kept), exponent);
    return FNegative ? -magnitude : magnitude;
  }
  const uint64_t bits = (uint64_t{FNegative} << 63) | (static_cast<uint64_t>(biased) << 52) |
                        (kept & ((uint64_t{1} << 52) - 1));
  return std::bit_cast<double>(bits);
}

inline TSoftExtended operator+(const TSoftExtended& a, const TSoftExtended& b) {
  using namespace soft_extended;
  if (a.FSignificand == 0) {
    return b.FSignificand != 0 ? b : TSoftExtended::FromParts(a.FNegative && b.FNegative, 0, 0);
  }
  if (b.FSignificand == 0) return a;
  const bool swap = SmallerMagnitude(a, b);
  const TSoftExtended& large = swap ? b : a;
  const TSoftExtended& small = swap ? a : b;
  // Less than a quarter of the larger's last unit: the larger, rounded, as
  // a sum or a difference (where its significand is a power of two, the
  // unit below it is half, and still more than twice the smaller).
  if (large.FExponent - small.FExponent >= 66) return large;
  const TUint128 high = TUint128{large.FSignificand} << kGuardBits;
  const TUint128 low = ShiftedRightJammed(TUint128{small.FSignificand} << kGuardBits,
                                          large.FExponent - small.FExponent);
  const int32_t exponent = large.FExponent - kGuardBits;
  if (large.FNegative == small.FNegative) return Rounded(large.FNegative, high + low, exponent);
  // An exact cancellation is +0, as at the default rounding.
  if (high == low) return {};
  return Rounded(large.FNegative, high - low, exponent);
}

// A power of two (a turn's cosine of 1, the start view's) scales the other
// exactly; zero gives a zero of the product's sign.
inline TSoftExtended operator*(const TSoftExtended& a, const TSoftExtended& b) {
  constexpr uint64_t kOne = uint64_t{1} << 63;
  const bool negative = a.FNegative != b.FNegative;
  if (a.FSignificand == 0 || b.FSignificand == 0) return TSoftExtended::FromParts(negative, 0, 0);
  if (a.FSignificand == kOne || b.FSignificand == kOne) {
    TSoftExtended product = a.FSignificand == kOne ? b : a;
    product.FNegative = negative;
    product.FExponent = a.FExponent + b.FExponent + 63;
    return product;
  }
  return soft_extended::RoundedProduct(negative, a.FSignificand, b.FSignificand,
                                       a.FExponent + b.FExponent);
}

inline int32_t RoundToInt32(const TSoftExtended& x) {
  const int32_t exponent = x.Exponent();
  const uint64_t significand = x.Significand();
  uint64_t magnitude = 0;
  if (exponent >= 0) {
    magnitude = exponent >= 64 ? 0 : significand << exponent;
  } else if (exponent >= -64) {  // at least a half: the bits below the point round it
    const int shift = -exponent;
    const uint64_t half = uint64_t{1} << (shift - 1);
    magnitude = shift == 64 ? 0 : significand >> shift;
    const uint64_t rest = shift == 64 ? significand : significand & ((half << 1) - 1);
    if (soft_extended::RoundsUp(rest, half, magnitude)) ++magnitude;
  }
  const uint64_t wrapped = x.Negative() ? uint64_t{0} - magnitude : magnitude;
  return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

}  // namespace globe
