// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/raster_surface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "globe/surface.h"
#include "picture/bitmap.h"

namespace globe {
namespace {

// Checks a raster surface by drawing lines, ellipses and pictures into plain pixel vectors and
// comparing the pixels. Small figures are compared with rows of text, which TCanvas makes from its
// buffer. Randomly placed figures have no written result: the same figure is drawn twice, once
// where the tested part is well inside a larger drawing and once cut off by a small buffer or a
// clip, and the shared pixels must agree. Other cases push coordinates to the ends of int32_t,
// where differences no longer fit 32 bits.
constexpr TColor clWhite = 0xFFFFFF;
const uint32_t kBlack = PixelFromColor(clBlack);
const uint32_t kWhite = PixelFromColor(clWhite);

// A black canvas with a white pen, shown as rows of '.' (black) and '#'.
class TCanvas {
 public:
  TCanvas(int32_t width, int32_t height, uint32_t background = kBlack)
      : FWidth(width),
        FPixels(static_cast<size_t>(width) * height, background),
        FSurface(FPixels, width, height) {
    FSurface.SetPen({.Color = clWhite});
  }

  TRasterSurface& Surface() { return FSurface; }
  // Rows follow one another without gaps. Only the final index is checked: at() throws past the
  // buffer's end, but an x beyond the width reads from a later row.
  uint32_t At(int32_t x, int32_t y) const { return FPixels.at(y * FWidth + x); }
  const std::vector<uint32_t>& Pixels() const { return FPixels; }

  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FSurface.MoveTo(x1, y1);
    FSurface.LineTo(x2, y2);
  }

  std::string Picture() const {
    std::string text;
    for (size_t i = 0; i < FPixels.size(); ++i) {
      // Any colour but opaque black shows as '#', so a picture tells where something was drawn,
      // not in which colour.
      text += FPixels[i] == kBlack ? '.' : '#';
      // The last row gets its line break too, so each expected picture must end in one.
      if ((i + 1) % FWidth == 0) text += '\n';
    }
    return text;
  }

 private:
  int32_t FWidth;
  std::vector<uint32_t> FPixels;
  // Must stay declared after FPixels: members are initialised in this order, and the surface is
  // built over that vector and draws into it.
  TRasterSurface FSurface;
};

// A figure drawn from two corners: a line from the first to the second, or
// an unfilled ellipse in their box.
using TFigure = void (*)(TCanvas&, int32_t, int32_t, int32_t, int32_t);

void DrawLine(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.Line(x1, y1, x2, y2);
}

void DrawClearEllipse(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  canvas.Surface().SetBrushClear();
  canvas.Surface().Ellipse(x1, y1, x2, y2);
}

struct TFigureCase {
  const char* Name;
  int32_t X1, Y1, X2, Y2;
  const char* Expected;
};

// Each figure on a fresh canvas of the given size.
void ExpectPictures(TFigure figure, int32_t width, int32_t height,
                    std::initializer_list<TFigureCase> cases) {
  for (const TFigureCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new canvas for each case, since both the pixels and the pen's position outlast a figure.
    TCanvas canvas(width, height);
    figure(canvas, c.X1, c.Y1, c.X2, c.Y2);
    EXPECT_EQ(canvas.Picture(), c.Expected);
  }
}

// Black and gray read the same in either byte order; navy and 0x0000FF are the cases that show the
// swap. The low byte 0xFF of the latter ends up in bits 16 to 23, under an alpha of 0xFF.
TEST(PixelFromColor, TurnsBgrColoursIntoRgbPixels) {
  EXPECT_EQ(PixelFromColor(clNavy), 0xFF000080u);
  EXPECT_EQ(PixelFromColor(clGray), 0xFF808080u);
  EXPECT_EQ(PixelFromColor(0x0000FF), 0xFFFF0000u);
  EXPECT_EQ(PixelFromColor(clBlack), 0xFF000000u);
}

// One pixel is drawn for each step along the longer axis, and the other coordinate is rounded.
// From 0,0 to 6,2 the y values are 0, 1/3, 2/3, 1, 4/3 and 5/3, hence rows 0, 0, 1, 1, 1, 2. From
// 0,0 to 4,2 the half at x = 1 goes to row 1, but drawn from 4,2 back it goes to row 0, so a
// line's direction can change its pixels.
TEST(RasterLine, LeavesOutTheEndPixel) {
  ExpectPictures(DrawLine, 6, 4,
                 {
                     {"rightwards", 1, 1, 5, 1, "......\n.####.\n......\n......\n"},
                     {"leftwards", 5, 1, 1, 1, "......\n..####\n......\n......\n"},
                     {"downwards", 2, 0, 2, 3, "..#...\n..#...\n..#...\n......\n"},
                     {"diagonal", 0, 0, 4, 4, "#.....\n.#....\n..#...\n...#..\n"},
                     {"shallow", 0, 0, 6, 2, "##....\n..###.\n.....#\n......\n"},
                     {"steps on half pixels, rounded away from the start", 0, 0, 4, 2,
                      "#.....\n.##...\n...#..\n......\n"},
                     {"the same leftwards", 4, 2, 0, 0, ".#....\n..##..\n....#.\n......\n"},
                     {"steep upwards", 1, 3, 2, 0, "......\n..#...\n.#....\n.#....\n"},
                     {"zero length", 3, 2, 3, 2, "......\n......\n......\n......\n"},
                 });
}

TEST(RasterLine, ContinuesFromTheEndOfTheLastLine) {
  TCanvas canvas(4, 3);
  canvas.Line(0, 0, 3, 0);
  // Pixel 3,0, which the first line left out as its end, is drawn here as the start of the second;
  // 3,2 is left out in turn.
  canvas.Surface().LineTo(3, 2);
  EXPECT_EQ(canvas.Picture(), "####\n...#\n....\n");
}

// Draws the same figures on a large canvas and on a small one that sits
// inside it at (kLeft, kTop): whatever the small canvas shows must equal that
// part of the large one.
constexpr int32_t kLeft = 30, kTop = 20, kSmallWidth = 17, kSmallHeight = 11;

void ExpectClippingChangesNoPixel(TFigure figure) {
  // A fixed seed, so that a failing figure comes back on the next run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-25, 45);
  for (int round = 0; round < 500; ++round) {
    const int32_t x1 = coordinate(random), y1 = coordinate(random);
    const int32_t x2 = coordinate(random), y2 = coordinate(random);
    TCanvas large(80, 60);
    TCanvas small(kSmallWidth, kSmallHeight);
    // Shifted, x runs from 5 to 75 and stays within the 80 columns. Shifted y runs from -5 to 65
    // and may pass the 60 rows, but the compared rows 20 to 30 lie well away from those edges.
    figure(large, x1 + kLeft, y1 + kTop, x2 + kLeft, y2 + kTop);
    figure(small, x1, y1, x2, y2);
    for (int32_t y = 0; y < kSmallHeight; ++y) {
      for (int32_t x = 0; x < kSmallWidth; ++x) {
        ASSERT_EQ(small.At(x, y), large.At(x + kLeft, y + kTop))
            << "figure " << x1 << "," << y1 << " " << x2 << "," << y2 << " at " << x << "," << y;
      }
    }
  }
}

TEST(RasterLine, ClippingAtEveryEdgeChangesNoPixel) { ExpectClippingChangesNoPixel(DrawLine); }

// The same figure on a whole buffer and on one whose rows lie in a wider
// image and whose clip is a small rectangle: inside the clip both agree, and
// no pixel outside it, the image's spare columns included, is touched.
TEST(RasterClip, DrawsExactlyTheWholeBuffersPixelsInsideTheClip) {
  constexpr int32_t kWidth = 80, kHeight = 60, kStride = 100;
  // Right and Bottom are exclusive: the clip is 17 columns by 11 rows.
  constexpr TPixelRect kClip{30, 20, 47, 31};
  const picture::TBitmap picture(5, 4, std::vector<uint32_t>(20, 0xFF123456u));
  std::mt19937 random(11);
  std::uniform_int_distribution<int32_t> coordinate(-20, 100);
  for (int round = 0; round < 400; ++round) {
    const int32_t x1 = coordinate(random), y1 = coordinate(random);
    const int32_t x2 = coordinate(random), y2 = coordinate(random);
    // Taking the base class and capturing by reference, one lambda gives both surfaces the same
    // calls with this round's values.
    const auto figure = [&](TSurface& surface) {
      surface.SetPen({.Color = clWhite});
      // In every fourth round the ellipse leaves its inside alone, so the picture and the line
      // beneath it are compared too; otherwise the solid brush covers them.
      if (round % 4 == 3) surface.SetBrushClear();
      // Halving brings the corner to 10..70 by 0..60, so that the small picture meets the clip
      // more often.
      surface.Draw(x1 / 2 + 20, y1 / 2 + 10, picture);
      surface.MoveTo(x1, y1);
      surface.LineTo(x2, y2);
      surface.Ellipse(x1, y1, x2, y2);
    };
    // Differs from the pen's, the brush's and the picture's colours, so that a stray write of any
    // of them shows.
    constexpr uint32_t kUntouched = 0xFFABCDEFu;
    std::vector<uint32_t> whole(kWidth * kHeight, kUntouched);
    TRasterSurface wholeSurface(whole, kWidth, kHeight);
    figure(wholeSurface);
    std::vector<uint32_t> image(kStride * kHeight, kUntouched);
    TRasterSurface clipped(image, kWidth, kHeight, kStride, kClip);
    figure(clipped);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kStride; ++x) {
        const bool inside =
            x >= kClip.Left && x < kClip.Right && y >= kClip.Top && y < kClip.Bottom;
        // The whole buffer is read only inside the clip. It has no spare columns, so at x = 99, y
        // = 59 its index would be 4819, past its 4800 pixels.
        ASSERT_EQ(image[y * kStride + x], inside ? whole[y * kWidth + x] : kUntouched)
            << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

TEST(RasterClip, ABufferShorterThanItsRowsIsRefused) {
  // Four full rows of 10 and a last one of 7: the last row needs only its width, not the whole
  // stride. A width of 8 would need 48 pixels.
  std::vector<uint32_t> image(10 * 4 + 7);
  EXPECT_NO_THROW(TRasterSurface(image, 7, 5, 10, {0, 0, 7, 5}));
  EXPECT_THROW(TRasterSurface(image, 8, 5, 10, {0, 0, 8, 5}), std::invalid_argument);
  // Refused for the stride alone, which is less than the width: 4 * 6 + 7 = 31 pixels would fit.
  EXPECT_THROW(TRasterSurface(image, 7, 5, 6, {0, 0, 7, 5}), std::invalid_argument);
}

// From INT32_MIN to INT32_MAX is 2^32 - 1 steps, too many for 32 bits and far too many to walk one
// by one. The shallow slope rises by 1e-9 a column from y = 1 at x = 0, so all four columns round
// to row 1.
TEST(RasterLine, HugeCoordinatesDrawWhatCrossesTheBuffer) {
  ExpectPictures(
      DrawLine, 4, 4,
      {
          {"full diagonal", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "#...\n.#..\n..#.\n...#\n"},
          {"row across", INT32_MIN, 2, INT32_MAX, 2, "....\n....\n####\n....\n"},
          {"column upwards", 1, INT32_MAX, 1, INT32_MIN, ".#..\n.#..\n.#..\n.#..\n"},
          {"long shallow slope", -1000000000, 0, 1000000000, 2, "....\n####\n....\n....\n"},
          {"far off the buffer", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN,
           "....\n....\n....\n....\n"},
      });
}

TEST(RasterEllipse, DrawsACircleInsideItsBox) {
  TCanvas canvas(10, 9);
  canvas.Surface().SetBrushClear();
  // The right and bottom edges are exclusive: the circle covers columns and rows 1 to 8.
  canvas.Surface().Ellipse(1, 1, 9, 9);
  EXPECT_EQ(canvas.Picture(),
            "..........\n"
            "...####...\n"
            "..#....#..\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            ".#......#.\n"
            "..#....#..\n"
            "...####...\n");
}

TEST(RasterEllipse, TheBoxMayBeGivenByEitherPairOfCorners) {
  TCanvas forwards(12, 10), backwards(12, 10), crosswise(12, 10);
  forwards.Surface().Ellipse(2, 1, 11, 7);
  backwards.Surface().Ellipse(11, 7, 2, 1);
  crosswise.Surface().Ellipse(2, 7, 11, 1);
  EXPECT_EQ(backwards.Picture(), forwards.Picture());
  EXPECT_EQ(crosswise.Picture(), forwards.Picture());
}

TEST(RasterEllipse, AnEmptyBoxDrawsNothing) {
  // No width and no height, then no width, then no height.
  for (const auto& [x2, y2] : {std::pair{3, 3}, {3, 8}, {8, 3}}) {
    TCanvas canvas(10, 10);
    canvas.Surface().Ellipse(3, 3, x2, y2);
    EXPECT_EQ(canvas.Picture(), TCanvas(10, 10).Picture()) << x2 << "," << y2;
  }
}

TEST(RasterEllipse, FillsWithTheBrushUntilTheBrushIsCleared) {
  // White canvases, because the brush's black fill would not show on the default background.
  TCanvas solid(8, 8, kWhite), clear(8, 8, kWhite);
  solid.Surface().Ellipse(0, 0, 8, 8);
  clear.Surface().SetBrushClear();
  clear.Surface().Ellipse(0, 0, 8, 8);
  EXPECT_EQ(solid.At(4, 4), kBlack);  // the brush starts solid black
  EXPECT_EQ(clear.At(4, 4), kWhite);
  EXPECT_EQ(solid.At(0, 4), kWhite);  // the outline, in the pen's colour
  EXPECT_EQ(clear.At(0, 4), kWhite);
}

TEST(RasterEllipse, ClippingAtEveryEdgeChangesNoPixel) {
  ExpectClippingChangesNoPixel(DrawClearEllipse);
}

// The second circle's leftmost point is at x = 2, about halfway down the buffer. With a radius
// near 1e9 its edge bends by far less than a pixel over three rows, so it shows as a straight
// column.
TEST(RasterEllipse, HugeCirclesDrawWhatCrossesTheBuffer) {
  ExpectPictures(
      DrawClearEllipse, 4, 3,
      {
          {"whole buffer inside", -2147483647, -2147483647, 2147483647, 2147483647,
           "....\n....\n....\n"},
          {"left edge through the buffer", 2, -1000000000, 2000000002, 1000000001,
           "..#.\n..#.\n..#.\n"},
          {"wrapped box", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "....\n....\n....\n"},
      });
}

TEST(RasterDraw, CopiesThePictureUnscaledAndCutsItOff) {
  // A 3 x 2 picture: '#' pixels are white, the rest black.
  const picture::TBitmap picture(3, 2, {kWhite, kBlack, kWhite, kBlack, kWhite, kWhite});
  struct TCase {
    const char* Name;
    int32_t X, Y;
    const char* Expected;
  };
  // At -1,-1 only the lower row's last two pixels remain, and land at 0,0 and 1,0. At INT32_MAX
  // the picture's right edge, X + 3, would overflow 32 bits.
  const TCase cases[] = {
      {"top-left", 0, 0, "#.#.\n.##.\n....\n"},
      {"cut at the left and top", -1, -1, "##..\n....\n....\n"},
      {"cut at the right and bottom", 2, 2, "....\n....\n..#.\n"},
      {"beyond the buffer", INT32_MAX, INT32_MAX, "....\n....\n....\n"},
      {"before the buffer", INT32_MIN, 0, "....\n....\n....\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TCanvas canvas(4, 3);
    canvas.Surface().Draw(c.X, c.Y, picture);
    EXPECT_EQ(canvas.Picture(), c.Expected);
  }
}

TEST(RasterDraw, AnEmptyPictureDrawsNothing) {
  TCanvas canvas(4, 3, kWhite);
  canvas.Surface().Draw(0, 0, picture::TBitmap());
  // Compares the raw pixels, since Picture would show any change to another colour but black as
  // the same '#'.
  EXPECT_EQ(canvas.Pixels(), std::vector<uint32_t>(12, kWhite));
}

}  // namespace
}  // namespace globe
