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
TVector3 RotateAboutX(const TVector3& source, const TTurn& turn);
TVector3 RotateAboutX(const TVector3& source, double angle);

// Turns a point about the Y axis; a positive angle carries +Z towards +X.
TVector3 RotateAboutY(const TVector3& source, const TTurn& turn);
TVector3 RotateAboutY(const TVector3& source, double angle);

}  // namespace globe
