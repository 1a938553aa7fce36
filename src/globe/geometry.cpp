// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/geometry.h"

#include <cstdint>

#include "globe/extended.h"

// Each formula is evaluated as written, left to right, in extended precision;
// a field is rounded to a double once, when it is stored. A turn's sine and
// cosine are the same extended values however often they are used.
namespace globe {

double DegreesToRadians(int32_t degrees) {
  return static_cast<double>(TExtended(degrees) * kPi / TExtended(180));
}

TVector3 SpherePoint(double latitude, double longitude) {
  const TExtended lat = latitude;
  const TExtended lon = longitude;
  const TExtended c = ExtendedCos(lat);
  TVector3 result;
  result.X = static_cast<double>(c * ExtendedSin(lon));
  result.Y = static_cast<double>(ExtendedSin(lat));
  result.Z = static_cast<double>(ExtendedCos(lat) * ExtendedCos(lon));
  return result;
}

TTurn TurnOf(double angle) {
  const TExtended t = angle;
  return {ExtendedSin(t), ExtendedCos(t)};
}

TVector3 RotateAboutX(const TVector3& source, double angle) {
  return RotateAboutX(source, TurnOf(angle));
}

TVector3 RotateAboutY(const TVector3& source, double angle) {
  return RotateAboutY(source, TurnOf(angle));
}

}  // namespace globe
