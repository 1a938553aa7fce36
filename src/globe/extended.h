// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

// Extended precision (64-bit significand) sine, cosine and rounding. The
// globe's arithmetic is defined in this precision: every product and sum is
// held as a long double and rounded to a double only when a result is stored.
namespace globe {

// The extended real nearest to pi: significand 0xC90FDAA22168C235.
inline constexpr long double kPi = 0xC.90FDAA22168C235p-2L;

#if defined(__x86_64__)
// The processor's x87 instructions: the same arithmetic in every build, and
// several times faster than the C library's sinl and cosl. On other
// processors the standard library's long double functions stand in and may
// differ in the last bits.
inline long double ExtendedSin(long double x) {
  asm("fsin" : "+t"(x));
  return x;
}

inline long double ExtendedCos(long double x) {
  asm("fcos" : "+t"(x));
  return x;
}
#else
inline long double ExtendedSin(long double x) { return std::sin(x); }
inline long double ExtendedCos(long double x) { return std::cos(x); }
#endif

// Nearest integer, an exact half going to the even neighbour, reduced to a
// signed 32-bit value modulo 2^32. The value must lie within the 64-bit range.
inline int32_t RoundToInt32(long double x) {
  const long long nearest = std::llrint(x);  // default rounding: ties to even
  return static_cast<int32_t>(static_cast<uint32_t>(nearest));
}

}  // namespace globe
