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
// The length nearest the designed one (the larger on a tie) that is a whole
// number of output pixels at an output scale, as the program takes the
// designed outer size.
int NearestWholeLength(int designed, double scale);
// The panel above the drawing area and the area's designed height, in layout
// pixels at 96 dots per inch.
inline constexpr int kPanelHeight = 41;
inline constexpr int kDesignedAreaHeight = 512;
// The text height that the layout is designed for.
inline constexpr int kDesignTextHeight = 13;

// Where a layout pixel's edge falls among the output's pixels at a scale:
// on the nearest pixel, half a pixel rounded up. A position that a
// compositor states in layout pixels is one in output pixels divided by the
// scale, and is taken back with room for the division's error.
int OutputPixelEdge(double layout, double scale);

// What the layout makes of a font whose text height is TextHeight, at an
// output scale: the panel's height in layout pixels and the start radius, 3
// * h div 7 of the height in output pixels of the designed drawing area,
// (0, 41) to (565, 553) scaled by TextHeight over 13.
struct TScaledLayout {
  int TextHeight;
  int PanelHeight;
  int32_t StartRadius;
};
TScaledLayout LayoutFor(int textHeight, double scale);

// The start radius at an output scale, for the designed text height of 13.
int32_t StartRadius(double scale);

// What the painter draws on black for the view centred on the pixel
// (centerX, centerY) of a drawing area of width x height pixels: 0xFFRRGGBB
// words, rows top to bottom.
std::vector<uint32_t> ExpectedViewAt(int32_t width, int32_t height, int32_t centerX,
                                     int32_t centerY, int32_t alfa, int32_t radius);

}  // namespace e2e
