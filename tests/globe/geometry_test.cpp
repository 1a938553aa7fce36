// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace globe {
namespace {

// Checks the angle conversion, the mapping from latitude and longitude to the unit sphere, and the
// two rotations that place globe points. Where a result must be exact, doubles are compared
// through their bit patterns, which tell 0.0 from -0.0 where == would not; elsewhere a tolerance
// absorbs the rounding in sine and cosine. The rotation tests start from SpherePoint results or
// from plain vectors.
uint64_t Bits(double value) { return std::bit_cast<uint64_t>(value); }

void ExpectBitIdentical(const TVector3& actual, const TVector3& expected) {
  EXPECT_EQ(Bits(actual.X), Bits(expected.X));
  EXPECT_EQ(Bits(actual.Y), Bits(expected.Y));
  EXPECT_EQ(Bits(actual.Z), Bits(expected.Z));
}

TEST(DegreesToRadians, GivesTheNearestDoubleForRightAngles) {
  struct TCase {
    int32_t Degrees;
    double Radians;
  };
  const TCase cases[] = {
      {0, 0.0},
      {90, std::numbers::pi / 2},
      {180, std::numbers::pi},
      {-180, -std::numbers::pi},
      {360, 2 * std::numbers::pi},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Degrees);
    EXPECT_EQ(Bits(DegreesToRadians(c.Degrees)), Bits(c.Radians));
  }
}

TEST(DegreesToRadians, KeepsTheWholeSigned32BitRangeFinite) {
  // INT32_MIN is one degree further from zero than INT32_MAX, about 0.01745 radians, hence .290
  // against .273 in the expected values.
  EXPECT_NEAR(DegreesToRadians(INT32_MAX), 37480660.273, 0.001);
  EXPECT_NEAR(DegreesToRadians(INT32_MIN), -37480660.290, 0.001);
}

TEST(SpherePoint, OriginIsExactlyTheNearPole) { ExpectBitIdentical(SpherePoint(0, 0), {0, 0, 1}); }

TEST(SpherePoint, FollowsLatitudeAndLongitudeAxes) {
  const double quarter = std::numbers::pi / 2;
  const TVector3 north = SpherePoint(quarter, 0);
  EXPECT_EQ(north.Y, 1.0);  // the sine is exactly 1 at the double nearest pi/2
  EXPECT_EQ(north.X, 0.0);
  // ... but the cosine is not 0: the pole is not hit exactly.
  EXPECT_GT(north.Z, 6.0e-17);
  EXPECT_LT(north.Z, 6.2e-17);

  const TVector3 east = SpherePoint(0, quarter);
  EXPECT_EQ(east.X, 1.0);
  EXPECT_EQ(east.Y, 0.0);
  EXPECT_GT(east.Z, 6.0e-17);

  // At that longitude Z takes the sign of the latitude's cosine.
  EXPECT_LT(SpherePoint(std::numbers::pi, quarter).Z, 0.0);
}

TEST(Rotate, ByZeroReturnsTheSourceUnchanged) {
  const TVector3 source = SpherePoint(0.3, -1.2);
  ExpectBitIdentical(RotateAboutX(source, 0), source);
  ExpectBitIdentical(RotateAboutY(source, 0), source);
}

TEST(Rotate, CopiesTheFieldOfItsAxisBitForBit) {
  // No two fields are equal, so a field taken from the wrong axis or passed through sine and
  // cosine would change the bits.
  const TVector3 source{0.1, -0.7, 0.3};
  for (const double angle : {0.5, -2.0, 1e7}) {
    SCOPED_TRACE(angle);
    EXPECT_EQ(Bits(RotateAboutX(source, angle).X), Bits(source.X));
    EXPECT_EQ(Bits(RotateAboutY(source, angle).Y), Bits(source.Y));
  }
}

TEST(Rotate, PositiveAnglesTurnTheNearPoleDownAndRight) {
  const double t = 0.25;
  const TVector3 pole{0, 0, 1};
  // The near pole (0, 0, 1) moves to (0, sin t, cos t) here and to (sin t, 0, cos t) below; a
  // flipped sign in either rotation would show as a negative sine.
  const TVector3 down = RotateAboutX(pole, t);
  EXPECT_EQ(down.X, 0.0);
  EXPECT_DOUBLE_EQ(down.Y, std::sin(t));
  EXPECT_DOUBLE_EQ(down.Z, std::cos(t));
  const TVector3 right = RotateAboutY(pole, t);
  EXPECT_DOUBLE_EQ(right.X, std::sin(t));
  EXPECT_EQ(right.Y, 0.0);
  EXPECT_DOUBLE_EQ(right.Z, std::cos(t));
}

TEST(Rotate, KeepsLengths) {
  const TVector3 p = RotateAboutY(RotateAboutX(SpherePoint(0.7, 2.1), 1.1), -0.4);
  EXPECT_NEAR(p.X * p.X + p.Y * p.Y + p.Z * p.Z, 1.0, 1e-15);
}

}  // namespace
}  // namespace globe
