// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

// Signed 32-bit sums and differences that wrap around modulo 2^32, as the
// view's pixel arithmetic is defined; done in unsigned arithmetic, so that
// no signed overflow happens.
namespace globe {

inline int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t WrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace globe
