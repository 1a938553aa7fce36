// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <numbers>
#include <string>
#include <vector>

#include "globe/extended.h"
#include "globe/geometry.h"
#include "globe/recording_surface.h"
#include "globe/surface.h"
#include "globe/wrapping.h"
#include "picture/bitmap.h"

namespace globe {
namespace {

// Checks the operations that PaintGlobe records, in order and to the pixel. Paint runs the painter
// with an empty picture on a recording surface, and the tests address the result by a fixed
// layout: three opening operations, 35 curves of 361 points, then the outline's pen and ellipse.
// GridPoint and Trace rest on that layout, so one point dropped or added would shift what they
// return. Some tests state single points, others compare digests of whole traces or work each
// point out again from the geometry functions.
constexpr int kCurves = 35;
// One point per degree from 0 to 360, both ends included, so that a curve closes on its first
// point.
constexpr int kPoints = 361;
constexpr int kGridStart = 3;  // after Draw, Pen and Brush
// Curve c below 17 is the parallel at 10 * (c - 8) degrees: 0 is -80, 8 the equator, 16 is +80.
constexpr int kEquator = 8;    // the parallels run from -80 to +80 degrees
// The 18 curves from here are meridians at longitudes 0 to 170; each runs through 360 degrees of
// latitude and so covers the far side's meridian too.
constexpr int kFirstMeridian = 17;

// The defaults are the front view, its outline from 100,50 to 300,250; a case names only the
// fields that it changes.
struct TView {
  int32_t CenterX = 200;
  int32_t CenterY = 150;
  int32_t Radius = 100;
  int32_t Alfa = 0;
  int32_t Beta = 0;
};

std::vector<TOperation> Paint(const TView& view) {
  const picture::TBitmap background;
  TRecordingSurface surface;
  PaintGlobe(surface, {.CenterX = view.CenterX,
                       .CenterY = view.CenterY,
                       .Radius = view.Radius,
                       .Alfa = view.Alfa,
                       .Beta = view.Beta,
                       .Background = background,
                       .GridPen = kGridPen,
                       .OutlinePen = kOutlinePen});
  return surface.Operations();
}

const TOperation& GridPoint(const std::vector<TOperation>& operations, int curve, int j) {
  // The equator's first point is operation 3 + 8 * 361 = 2891. An index beyond the trace throws
  // instead of reading past its end.
  return operations.at(kGridStart + curve * kPoints + j);
}

std::string Trace(const std::vector<TOperation>& operations, size_t first, size_t count) {
  std::string text;
  for (size_t i = first; i < first + count; ++i) text += FormatOperation(operations.at(i)) + "\n";
  return text;
}

TEST(PaintGlobe, FrontViewStartsAndEndsAsExpected) {
  const std::vector<TOperation> operations = Paint({});
  ASSERT_EQ(operations.size(), 3u + kCurves * kPoints + 2u);
  // Sin 80 degrees times 100 is 98.48, so the first parallel lies at 150 - 98 = 52. Its points one
  // and two degrees on are 0.30 and 0.61 pixels to the right, which round to 200 and 201: a point
  // that falls on the same pixel as the last is recorded all the same.
  EXPECT_EQ(Trace(operations, 0, 6),
            "Draw 0 0\nPen 808080 1\nBrush clear\n"
            "MoveTo 200 52\nLineTo 200 52\nLineTo 201 52\n");
  EXPECT_EQ(Trace(operations, operations.size() - 2, 2), "Pen 800000 1\nEllipse 100 50 300 250\n");
}

TEST(PaintGlobe, FrontViewDrawsTheGridStraightOn) {
  const std::vector<TOperation> operations = Paint({});
  for (int j = 0; j < kPoints; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(GridPoint(operations, 0, j).Y1, 52);  // -80 degrees: 98 pixels above the centre
    EXPECT_EQ(GridPoint(operations, 16, j).Y1, 248);
    EXPECT_EQ(GridPoint(operations, kEquator, j).Y1, 150);
    EXPECT_EQ(GridPoint(operations, kFirstMeridian, j).X1, 200);
  }
}

TEST(PaintGlobe, PointsOfTurnedViews) {
  struct TCase {
    const char* Name;
    TView View;
    int Curve;
    int First;  // the first point's index on its curve
    size_t Count;
    const char* Expected;
  };
  // Alfa 10 lowers the equator's first point by 100 * sin 10 degrees = 17.4, to 167. Beta 12301 is
  // 34 whole turns and 61 degrees, which brings longitude 329 to 30 degrees: 219 * sin 30 degrees
  // is 109.5, so the last bits of the angle decide between 309 and 310.
  const TCase cases[] = {
      {"alfa 10, equator", {.Alfa = 10}, kEquator, 0, 1, "MoveTo 200 167\n"},
      {"alfa 10, first meridian", {.Alfa = 10}, kFirstMeridian, 0, 1, "MoveTo 200 167\n"},
      {"alfa -10, equator", {.Alfa = -10}, kEquator, 0, 1, "MoveTo 200 133\n"},
      {"beta 10, equator", {.Beta = 10}, kEquator, 0, 1, "MoveTo 217 150\n"},
      {"alfa 30 beta 45", {.Alfa = 30, .Beta = 45}, 0, 0, 2, "MoveTo 245 73\nLineTo 246 73\n"},
      {"beta 57: the point of the -40 degree parallel at longitude 33 lies exactly on the "
       "horizon (Z = 0), which is not the near side: it is moved to, between a line and a move",
       {.Beta = 57},
       4,
       32,
       3,
       "LineTo 277 86\nMoveTo 277 86\nMoveTo 277 86\n"},
      {"beta 12301: degrees become radians multiplied by pi before the division by 180; "
       "dividing first moves this equator point a pixel to the right",
       {.Radius = 219, .Beta = 12301},
       kEquator,
       329,
       1,
       "LineTo 309 150\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TOperation> operations = Paint(c.View);
    EXPECT_EQ(Trace(operations, kGridStart + c.Curve * kPoints + c.First, c.Count), c.Expected);
  }
}

// FNV-1a over the text of every operation of every view: a digest that one
// changed coordinate anywhere changes.
uint64_t DigestOfTraces(const std::vector<TView>& views) {
  uint64_t digest = 0xCBF29CE484222325;
  for (const TView& view : views) {
    for (const TOperation& operation : Paint(view)) {
      for (const char byte : FormatOperation(operation) + "\n") {
        // A plain char may be signed; without the cast, a negative byte would flip the digest's
        // upper bits as well. The newline keeps neighbouring operations apart.
        digest = (digest ^ static_cast<unsigned char>(byte)) * 0x100000001B3;
      }
    }
  }
  return digest;
}

// Views with one angle stepped over its range, the other fixed.
std::vector<TView> Sweep(int32_t radius, int32_t first, int32_t last, int32_t step, bool alfa) {
  std::vector<TView> views;
  // Counts in 64 bits, since the step past the last angle can leave int32_t: from 2147480047 in
  // steps of 97, the angle after 2147483636 is 2147483733.
  for (int64_t angle = first; angle <= last; angle += step) {
    const auto turned = static_cast<int32_t>(angle);
    // The fixed angle is not zero, so both turns take part in each view.
    views.push_back({.Radius = radius, .Alfa = alfa ? turned : 23, .Beta = alfa ? -41 : turned});
  }
  return views;
}

// The same operations, to the last pixel, on every processor: the digests
// of x86-64's traces, where the extended reals are x87's. A large radius
// turns the smallest difference of a product into a pixel.
TEST(PaintGlobe, TracesOfTurnedViewsAreTheSameOnEveryProcessor) {
  const struct {
    const char* name;
    std::vector<TView> views;
    uint64_t digest;
  } cases[] = {
      {"the start view", {{}}, 0xf79ce5887126303},
      {"the views above",
       {{.Alfa = 10},
        {.Alfa = -10},
        {.Beta = 10},
        {.Alfa = 30, .Beta = 45},
        {.Beta = 57},
        {.Radius = 219, .Beta = 12301}},
       0xee85bad51a97a9fe},
      {"alfa over a turn and a half each way", Sweep(100, -540, 540, 7, true), 0x23935f8169bb9c65},
      {"beta over a turn and a half each way", Sweep(100, -540, 540, 7, false), 0xa6dc1a30b098ca98},
      {"alfa, radius 30000", Sweep(30000, -360, 360, 11, true), 0xd144d68413f35b30},
      {"beta, radius 30000", Sweep(30000, -360, 360, 11, false), 0xe0c7dd2e9fb1f245},
      {"alfa far from zero", Sweep(1000, 2147483647 - 3600, 2147483647 - 1, 97, true),
       0x881bfa71bcbefd8f},
      {"beta far from zero", Sweep(1000, -2147483647, -2147483647 + 3600, 97, false),
       0xb7d6dea073ebe049},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // On a mismatch the digest is worked out again and printed in hex, as the table writes it.
    EXPECT_EQ(DigestOfTraces(c.views), c.digest) << std::hex << DigestOfTraces(c.views);
  }
}

TEST(PaintGlobe, EveryViewMakesOnePointPerGridPointAndStartsEveryCurveWithAMove) {
  const TView views[] = {
      {},
      {.Alfa = 30, .Beta = 45},
      {.Radius = 0},
      {.Radius = -100, .Alfa = 123, .Beta = -77},
      {.Alfa = 360, .Beta = 720},
      {.CenterX = INT32_MAX,
       .CenterY = INT32_MIN,
       .Radius = INT32_MAX,
       .Alfa = INT32_MAX,
       .Beta = INT32_MIN},
  };
  for (const TView& view : views) {
    SCOPED_TRACE(testing::Message() << view.Radius << " " << view.Alfa << " " << view.Beta);
    const std::vector<TOperation> operations = Paint(view);
    // Has to stop the test on a wrong size, as the operations are indexed without a check further
    // down.
    ASSERT_EQ(operations.size(), 3u + kCurves * kPoints + 2u);
    int moves = 0;
    for (int curve = 0; curve < kCurves; ++curve) {
      EXPECT_EQ(GridPoint(operations, curve, 0).Kind, TOperationKind::MoveTo);
      for (int j = 0; j < kPoints; ++j) {
        const TOperationKind kind = GridPoint(operations, curve, j).Kind;
        ASSERT_TRUE(kind == TOperationKind::MoveTo || kind == TOperationKind::LineTo);
        moves += kind == TOperationKind::MoveTo;
      }
    }
    // A curve has at least its opening move; further moves come from points that are not on the
    // near side.
    EXPECT_GE(moves, kCurves);
    EXPECT_EQ(operations[0].Kind, TOperationKind::Draw);
    EXPECT_EQ(operations[1].Pen.Color, clGray);
    EXPECT_EQ(operations[2].Kind, TOperationKind::BrushClear);
    EXPECT_EQ(operations[operations.size() - 2].Pen.Color, clNavy);
    EXPECT_EQ(operations.back().Kind, TOperationKind::Ellipse);
  }
}

// Each grid point is its sphere point turned by Alfa, then Beta, each turn
// taken on its own, as the geometry defines them: whatever the painter
// computes once for many points gives the same pixels, view after view.
TEST(PaintGlobe, EveryPointIsItsSpherePointTurnedByAlfaThenBeta) {
  // Works out one point's text from the curve and point number alone, with nothing carried over
  // from the point before. For a parallel the point number is the longitude, for a meridian the
  // latitude.
  const auto expected = [](const TView& view, int curve, int j) {
    const bool parallel = curve < kFirstMeridian;
    const int32_t latitude = parallel ? 10 * (curve - kEquator) : j;
    const int32_t longitude = parallel ? j : 10 * (curve - kFirstMeridian);
    const TVector3 p = RotateAboutY(
        RotateAboutX(SpherePoint(DegreesToRadians(latitude), DegreesToRadians(longitude)),
                     DegreesToRadians(view.Alfa)),
        DegreesToRadians(view.Beta));
    const auto pixel = [&view](int32_t center, double coordinate) {
      // The product is taken in extended reals and rounded once, and only then added to the centre
      // with wrapping; rounding it to a double first could move a pixel at large radii.
      return WrappingAdd(center, RoundToInt32(TExtended(view.Radius) * TExtended(coordinate)));
    };
    // A line needs a point before it on the curve and an end on the near side; Z = 0 counts as
    // hidden.
    return std::string(j > 0 && p.Z > 0 ? "LineTo " : "MoveTo ") +
           std::to_string(pixel(view.CenterX, p.X)) + " " +
           std::to_string(pixel(view.CenterY, p.Y));
  };
  // A fixed seed and unsigned arithmetic, which wraps, give the same 60 views on each run.
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int v = 0; v < 60; ++v) {
    // Braced initialisers are evaluated in order, so the draws go to the same fields with any
    // compiler. The first 30 views have the radius 219, the later ones up to 2^30 - 1; Alfa is
    // -360 to 359, and Beta takes the whole int32_t range in odd views and 0 to 359 in even ones.
    const TView view{
        .CenterX = 282,
        .CenterY = 256,
        .Radius = v < 30 ? 219 : static_cast<int32_t>(next() >> 2),
        .Alfa = static_cast<int32_t>(next() % 720) - 360,
        .Beta = v % 2 ? static_cast<int32_t>(next()) : static_cast<int32_t>(next() % 360)};
    SCOPED_TRACE(testing::Message() << view.Radius << " " << view.Alfa << " " << view.Beta);
    const std::vector<TOperation> operations = Paint(view);
    for (int curve = 0; curve < kCurves; ++curve) {
      for (int j = 0; j < kPoints; ++j) {
        ASSERT_EQ(FormatOperation(GridPoint(operations, curve, j)), expected(view, curve, j))
            << "curve " << curve << ", point " << j;
      }
    }
  }
}

TEST(PaintGlobe, AlfaNinetyShowsTheSouthernParallelsWholeAndHidesTheNorthern) {
  const TView view{.Alfa = 90};
  const std::vector<TOperation> operations = Paint(view);
  for (int curve = 0; curve < kEquator; ++curve) {
    SCOPED_TRACE(curve);
    // Seen along the axis, a parallel is a circle of radius 100 * cos(latitude): about 17.4 for
    // curve 0, at -80 degrees.
    const double expectedRadius = 100 * std::cos((curve - 8) * 10 * std::numbers::pi / 180);
    // Starts at 1, as point 0 is a move on the near side too.
    for (int j = 1; j < kPoints; ++j) {
      const TOperation& point = GridPoint(operations, curve, j);
      ASSERT_EQ(point.Kind, TOperationKind::LineTo) << j;
      // Each coordinate is rounded by up to half a pixel, so the distance can be off by about
      // 0.71.
      EXPECT_NEAR(std::hypot(point.X1 - view.CenterX, point.Y1 - view.CenterY), expectedRadius,
                  1.0);
    }
    EXPECT_EQ(GridPoint(operations, curve, 360).X1, GridPoint(operations, curve, 0).X1);
    EXPECT_EQ(GridPoint(operations, curve, 360).Y1, GridPoint(operations, curve, 0).Y1);
  }
  // The equator is in neither loop: at this angle it lies on the horizon, where the last bits of Z
  // decide between line and move.
  for (int curve = kEquator + 1; curve < kFirstMeridian; ++curve) {
    SCOPED_TRACE(curve);
    for (int j = 0; j < kPoints; ++j) {
      EXPECT_EQ(GridPoint(operations, curve, j).Kind, TOperationKind::MoveTo) << j;
    }
  }
}

TEST(PaintGlobe, ZeroRadiusPutsEveryPointOnTheCentre) {
  const std::vector<TOperation> operations = Paint({.Radius = 0});
  // The points are still recorded one by one; none is dropped for falling on the same pixel.
  for (int i = kGridStart; i < kGridStart + kCurves * kPoints; ++i) {
    ASSERT_EQ(operations[i].X1, 200) << i;
    ASSERT_EQ(operations[i].Y1, 150) << i;
  }
  EXPECT_EQ(FormatOperation(operations.back()), "Ellipse 200 150 200 150");
}

TEST(PaintGlobe, NegativeRadiusMirrorsThroughTheCentre) {
  const std::vector<TOperation> positive = Paint({.Alfa = 30, .Beta = 45});
  const std::vector<TOperation> negative = Paint({.Radius = -100, .Alfa = 30, .Beta = 45});
  ASSERT_EQ(positive.size(), negative.size());
  for (int i = kGridStart; i < kGridStart + kCurves * kPoints; ++i) {
    // Which side a point is on comes from the unit sphere, before the radius is applied, so lines
    // and moves stay the same.
    ASSERT_EQ(negative[i].Kind, positive[i].Kind) << i;
    // The mirror is exact because halves round to even, which treats both signs alike.
    ASSERT_EQ(negative[i].X1 - 200, -(positive[i].X1 - 200)) << i;
    ASSERT_EQ(negative[i].Y1 - 150, -(positive[i].Y1 - 150)) << i;
  }
  // The corners change places: the left edge is 200 - (-100) = 300 and the right one 100.
  EXPECT_EQ(FormatOperation(negative.back()), "Ellipse 300 250 100 50");
}

TEST(PaintGlobe, CoordinatesWrapAroundModulo2To32) {
  const std::vector<TOperation> operations =
      Paint({.CenterX = INT32_MAX, .CenterY = INT32_MIN, .Radius = INT32_MAX});
  // y = -2^31 + Round(-(2^31 - 1) * sin 80deg) = -2^31 - 2114858545, wrapped.
  EXPECT_EQ(FormatOperation(GridPoint(operations, 0, 0)), "MoveTo 2147483647 32625103");
  // Left is 2^31 - 1 less itself, 0. Top is -2^31 - (2^31 - 1) = -2^32 + 1, which wraps to 1.
  // Right is 2^32 - 2, which wraps to -2, and bottom is -2^31 + 2^31 - 1 = -1, with no wrap.
  EXPECT_EQ(FormatOperation(operations.back()), "Ellipse 0 1 -2 -1");
}

}  // namespace
}  // namespace globe
