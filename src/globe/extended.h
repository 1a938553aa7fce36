// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

#include "globe/soft_extended.h"

// Extended precision (64-bit significand) reals: sine, cosine and rounding.
// The globe's arithmetic is defined in this precision: every product and sum
// is held as a TExtended and rounded to a double only when a result is
// stored.
//
// On x86-64 TExtended is long double, x87's: the processor's own instructions,
// the same in every build. Elsewhere long double is another type (binary128
// in software on arm64, rounded to 113 bits, and many times slower), so
// TExtended is TSoftExtended, which rounds every result to 64 bits as x87
// does: the same values, the same pixels. Only the sine and cosine may
// differ in their last bits between the two.
namespace globe {

#if defined(__x86_64__)
using TExtended = long double;

// The extended real nearest to pi: significand 0xC90FDAA22168C235.
inline constexpr TExtended kPi = 0xC.90FDAA22168C235p-2L;

// The processor's x87 instructions, several times faster than the C
// library's sinl and cosl.
inline long double ExtendedSin(long double x) {
  asm("fsin" : "+t"(x));
  return x;
}

inline long double ExtendedCos(long double x) {
  asm("fcos" : "+t"(x));
  return x;
}

// Nearest integer, an exact half going to the even neighbour, reduced to a
// signed 32-bit value modulo 2^32. The value must lie within the 64-bit range.
inline int32_t RoundToInt32(long double x) {
  const long long nearest = std::llrint(x);  // default rounding: ties to even
  return static_cast<int32_t>(static_cast<uint32_t>(nearest));
}
#else
using TExtended = TSoftExtended;

inline constexpr TExtended kPi = TSoftExtended::FromParts(false, 0xC90FDAA22168C235, -62);
#endif

}  // namespace globe
