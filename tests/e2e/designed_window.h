// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// What the end-to-end tests expect of the program's window.
namespace e2e {

// Where the window is designed to be, frame included.
inline constexpr int kOuterLeft = 232;
inline constexpr int kOuterTop = 113;
inline constexpr int kOuterWidth = 573;
inline constexpr int kOuterHeight = 587;

// What the painter draws on black for the view centred in a drawing area of
// width x height pixels: 0xFFRRGGBB words, rows top to bottom.
std::vector<uint32_t> ExpectedView(int32_t width, int32_t height, int32_t alfa, int32_t radius);

// The same for a view centred on the pixel (centerX, centerY).
std::vector<uint32_t> ExpectedViewAt(int32_t width, int32_t height, int32_t centerX,
                                     int32_t centerY, int32_t alfa, int32_t radius);

}  // namespace e2e
