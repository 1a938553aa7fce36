// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "globe/extended.h"

namespace globe {

// A point of the globe's model space. X runs to the right and Y downwards on
// the screen; Z points towards the viewer, so Z > 0 is the near side.
struct TVector3 {
  double X = 0;
  double Y = 0;
  double Z = 0;
};

// Whole degrees to radians: (k * pi) / 180 in extended precision, stored as a
// double.
double DegreesToRadians(int32_t degrees);

// The point of the unit sphere at the given latitude and longitude (radians).
// Latitude +pi/2 lies on +Y, longitude 0 on the +Z side, +pi/2 on the +X side.
TVector3 SpherePoint(double latitude, double longitude);

// The extended sine and cosine of an angle (radians), taken once for every
// point that the angle turns.
struct TTurn {
  TExtended Sin = 0.0;
  TExtended Cos = 1.0;
};

TTurn TurnOf(double angle);

// Turns a point about the X axis; a positive angle carries +Z towards +Y.
// The turns by a TTurn are always inline: the paint turns every point of its
// grid twice, and a call, as GCC's -O2 leaves it, costs arm64's software
// extended real a seventh of a paint. Each formula is evaluated as written,
// left to right, in extended precision, and rounded to a double once, when
// it is stored.
[[gnu::always_inline]] inline TVector3 RotateAboutX(const TVector3& source, const TTurn& turn) {
  TVector3 result;
  result.X = source.X;
  result.Y = static_cast<double>(turn.Cos * source.Y + turn.Sin * source.Z);
  result.Z = static_cast<double>(-turn.Sin * source.Y + turn.Cos * source.Z);
  return result;
}

TVector3 RotateAboutX(const TVector3& source, double angle);

// Turns a point about the Y axis; a positive angle carries +Z towards +X.
[[gnu::always_inline]] inline TVector3 RotateAboutY(const TVector3& source, const TTurn& turn) {
  TVector3 result;
  result.X = static_cast<double>(turn.Cos * source.X + turn.Sin * source.Z);
  result.Y = source.Y;
  result.Z = static_cast<double>(-turn.Sin * source.X + turn.Cos * source.Z);
  return result;
}

TVector3 RotateAboutY(const TVector3& source, double angle);

}  // namespace globe
