// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "globe/recording_surface.h"
#include "picture/bitmap.h"

namespace tools {

// The recorded operations of one paint as an SVG picture of the drawing
// area, on black: the picture that Draw places, embedded as PNG at its own
// size; each MoveTo with the LineTos that follow it one path in the pen's
// colour; each Ellipse in the pen's colour, filled only while the brush is
// solid. Strokes are the pen's width and run through pixel centres, so that
// the vector picture lies on the pixels that the raster paint sets.
std::string SvgOfPaint(const std::vector<globe::TOperation>& operations,
                       const picture::TBitmap& picture, int32_t width, int32_t height);

// The elements of the paint alone, without the document round them or the
// black under them.
std::string SvgElements(const std::vector<globe::TOperation>& operations,
                        const picture::TBitmap& picture);

// An SVG document of width x height pixels that holds the elements.
std::string SvgDocument(int32_t width, int32_t height, const std::string& elements);

}  // namespace tools
