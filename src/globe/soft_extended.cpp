// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/soft_extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace globe {

using soft_extended::Rounded;
using soft_extended::TUint128;

// Two 64-bit steps of long division: a quotient of at least 127 bits, and
// the remainder's trace jammed into its lowest.
TSoftExtended operator/(TSoftExtended a, TSoftExtended b) {
  const bool negative = a.FNegative != b.FNegative;
  if (a.FSignificand == 0) return TSoftExtended::FromParts(negative, 0, 0);
  const int shift = a.FSignificand >= b.FSignificand ? 63 : 64;
  const TUint128 first = (TUint128{a.FSignificand} << shift) / b.FSignificand;
  const TUint128 firstRest = (TUint128{a.FSignificand} << shift) % b.FSignificand;
  const TUint128 second = (firstRest << 64) / b.FSignificand;
  const bool lost = (firstRest << 64) % b.FSignificand != 0;
  const TUint128 quotient = (first << 64) | second | (lost ? 1 : 0);
  return Rounded(negative, quotient, a.FExponent - b.FExponent - shift - 64);
}

bool operator==(TSoftExtended a, TSoftExtended b) {
  if (a.FSignificand == 0 && b.FSignificand == 0) return true;
  return a.FNegative == b.FNegative && a.FSignificand == b.FSignificand &&
         a.FExponent == b.FExponent;
}

static_assert(LDBL_MANT_DIG >= 64, "the C library's long double must hold every extended value");

long double ToLongDouble(TSoftExtended x) {
  const long double magnitude = std::ldexp(static_cast<long double>(x.Significand()), x.Exponent());
  return x.Negative() ? -magnitude : magnitude;
}

TSoftExtended FromLongDouble(long double value) {
  if (value == 0) return TSoftExtended::FromParts(std::signbit(value), 0, 0);
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
  const long double scaled = std::ldexp(fraction, 64);                   // exact
  const long double whole = std::nearbyint(scaled);                      // ties to even
  if (whole >= 0x1p64L)
    return TSoftExtended::FromParts(value < 0, uint64_t{1} << 63, exponent - 63);
  return TSoftExtended::FromParts(value < 0, static_cast<uint64_t>(whole), exponent - 64);
}

namespace {

// x87 reduces the argument of fsin and fcos by pi rounded to 66 bits, not by
// pi itself: for a large angle its sine is that of a slightly other angle.
// The same reduction here, in integers, so that the sine is x87's to its
// last bit or two at every angle: x - k pi66 in units of 2^-64.
constexpr TUint128 kPi66 = (TUint128{0x3} << 64) | 0x243F6A8885A308D3;

struct TReduced {
  long double Angle;  // in [-pi/2, pi/2]
  bool Odd;           // k odd: the sine and cosine change their signs
};

TReduced Reduced(TSoftExtended x) {
  const int32_t shift = x.Exponent() + 64;
  if (x.Significand() == 0 || shift < 1 || shift > 62) return {ToLongDouble(x), false};
  const TUint128 units = TUint128{x.Significand()} << shift;
  const TUint128 k = (units + kPi66 / 2) / kPi66;
  const TUint128 product = k * kPi66;
  const long double rest = units >= product
                               ? std::ldexp(static_cast<long double>(units - product), -64)
                               : -std::ldexp(static_cast<long double>(product - units), -64);
  return {x.Negative() ? -rest : rest, (k & 1) != 0};
}

}  // namespace

TSoftExtended ExtendedSin(TSoftExtended x) {
  const TReduced reduced = Reduced(x);
  const long double sine = std::sin(reduced.Angle);
  return FromLongDouble(reduced.Odd ? -sine : sine);
}

TSoftExtended ExtendedCos(TSoftExtended x) {
  const TReduced reduced = Reduced(x);
  const long double cosine = std::cos(reduced.Angle);
  return FromLongDouble(reduced.Odd ? -cosine : cosine);
}

}  // namespace globe
