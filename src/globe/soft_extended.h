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
  friend TSoftExtended operator+(TSoftExtended a, TSoftExtended b);
  friend TSoftExtended operator-(TSoftExtended a, TSoftExtended b) { return a + -b; }
  friend TSoftExtended operator*(TSoftExtended a, TSoftExtended b);
  friend TSoftExtended operator/(TSoftExtended a, TSoftExtended b);
  friend bool operator==(TSoftExtended a, TSoftExtended b);

 private:
  // In this order the value takes 16 bytes, two registers when passed.
  uint64_t FSignificand = 0;
  int32_t FExponent = 0;
  bool FNegative = false;
};

// Nearest integer, an exact half going to the even neighbour, reduced to a
// signed 32-bit value modulo 2^32. The value must lie within the 64-bit range.
inline int32_t RoundToInt32(TSoftExtended x);

// The sine and cosine, of the angle reduced as x87 reduces it, through the
// C library's long double functions (at least 64 bits of significand where
// this type is used), rounded to 64 bits.
TSoftExtended ExtendedSin(TSoftExtended x);
TSoftExtended ExtendedCos(TSoftExtended x);

// The C library's long double, which holds every value of this type where
// the type is used (64 bits of significand or more): to it exactly, from it
// rounded to 64 bits, ties to even, a zero keeping its sign.
long double ToLongDouble(TSoftExtended x);
TSoftExtended FromLongDouble(long double value);

namespace soft_extended {

// GCC's and Clang's 128-bit integer, on every 64-bit processor.
__extension__ typedef unsigned __int128 TUint128;

// Bits kept below the larger operand of a sum: its significand at bits 126
// to 63, a carry above it. The smaller one, aligned, loses bits only where it
// lies 64 or more below, and those are jammed into bit 0, at least two bits
// below the rounding point of any such sum, which is then rounded as the
// exact one would be.
inline constexpr int kGuardBits = 63;

// Whether the bits below the kept ones round it up: more than a half, or a
// half with an odd kept part.
inline bool RoundsUp(uint64_t rest, uint64_t half, uint64_t kept) {
  return rest > half || (rest == half && (kept & 1) != 0);
}

// value * 2^exponent rounded to 64 bits, ties to even. value may be zero.
// Its top 64 bits are kept, the low word beneath them is the rest: a
// product's, a sum's or a quotient's 128 bits need no wider shift.
inline TSoftExtended Rounded(bool negative, TUint128 value, int32_t exponent) {
  auto high = static_cast<uint64_t>(value >> 64);
  auto low = static_cast<uint64_t>(value);
  if (high == 0) return TSoftExtended::FromParts(negative, low, exponent);  // exact
  const int shift = std::countl_zero(high);
  if (shift != 0) {
    high = (high << shift) | (low >> (64 - shift));
    low <<= shift;
  }
  exponent += 64 - shift;
  if (RoundsUp(low, uint64_t{1} << 63, high)) ++high;
  if (high == 0) return TSoftExtended::Normal(negative, uint64_t{1} << 63, exponent + 1);  // 2^64
  return TSoftExtended::Normal(negative, high, exponent);
}

// The smaller significand of a sum, `distance` (0 to 65) places below the
// larger at bits 126 to 63: shifted left within the word where it stays
// whole, or right by one or two bits, a 1 jammed into its lowest bit where a
// set bit fell off.
inline TUint128 Aligned(uint64_t significand, int32_t distance) {
  if (distance <= kGuardBits) return TUint128{significand} << (kGuardBits - distance);
  const int32_t shift = distance - kGuardBits;
  const bool lost = (significand & ((uint64_t{1} << shift) - 1)) != 0;
  return (significand >> shift) | (lost ? 1 : 0);
}

// Whether |a| < |b|, both not zero.
inline bool SmallerMagnitude(TSoftExtended a, TSoftExtended b) {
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

// Always inline: left to the compiler it is called, its operands and result
// pass through memory, and on arm64 that was a sixth of a paint.
[[gnu::always_inline]] inline TSoftExtended operator+(TSoftExtended a, TSoftExtended b) {
  using namespace soft_extended;
  if (a.FSignificand == 0) {
    return b.FSignificand != 0 ? b : TSoftExtended::FromParts(a.FNegative && b.FNegative, 0, 0);
  }
  if (b.FSignificand == 0) return a;
  const bool swap = SmallerMagnitude(a, b);
  const TSoftExtended large = swap ? b : a;
  const TSoftExtended small = swap ? a : b;
  // Less than a quarter of the larger's last unit: the larger, rounded, as
  // a sum or a difference (where its significand is a power of two, the
  // unit below it is half, and still more than twice the smaller).
  if (large.FExponent - small.FExponent >= 66) return large;
  const TUint128 high = TUint128{large.FSignificand} << kGuardBits;
  const TUint128 low = Aligned(small.FSignificand, large.FExponent - small.FExponent);
  const int32_t exponent = large.FExponent - kGuardBits;
  if (large.FNegative == small.FNegative) return Rounded(large.FNegative, high + low, exponent);
  // An exact cancellation is +0, as at the default rounding.
  if (high == low) return {};
  return Rounded(large.FNegative, high - low, exponent);
}

// A power of two (a turn's cosine of 1, the start view's) scales the other
// exactly; zero gives a zero of the product's sign.
inline TSoftExtended operator*(TSoftExtended a, TSoftExtended b) {
  constexpr uint64_t kOne = uint64_t{1} << 63;
  const bool negative = a.FNegative != b.FNegative;
  if (a.FSignificand == 0 || b.FSignificand == 0) return TSoftExtended::FromParts(negative, 0, 0);
  if (a.FSignificand == kOne || b.FSignificand == kOne) {
    TSoftExtended product = a.FSignificand == kOne ? b : a;
    product.FNegative = negative;
    product.FExponent = a.FExponent + b.FExponent + 63;
    return product;
  }
  return soft_extended::Rounded(negative, soft_extended::TUint128{a.FSignificand} * b.FSignificand,
                                a.FExponent + b.FExponent);
}

inline int32_t RoundToInt32(TSoftExtended x) {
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
