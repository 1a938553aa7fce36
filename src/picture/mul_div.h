// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace picture {

// number * numerator / denominator, rounded half away from zero, as the
// system's MulDiv rounds it; nothing where the denominator is 0, the
// number is beyond 32 bits of magnitude, or the result is no int32_t.
constexpr std::optional<int32_t> MulDiv(int64_t number, int32_t numerator, int32_t denominator) {
  // Below this, the product of the number and any int32_t fits in 64 bits.
  constexpr int64_t kLargestNumber = (int64_t{1} << 32) - 1;
  if (denominator == 0 || number > kLargestNumber || number < -kLargestNumber) {
    return std::nullopt;
  }
  const int64_t product = number * numerator;
  const int64_t divisor = denominator < 0 ? -int64_t{denominator} : denominator;
  const int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
  const int64_t result = (product < 0) != (denominator < 0) ? -magnitude : magnitude;
  if (result < std::numeric_limits<int32_t>::min() ||
      result > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(result);
}

}  // namespace picture
