// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/geometry.h"

#include "globe/extended.h"

// Each formula is evaluated as written, left to right, in extended precision;
// a field is rounded to a double once, when it is stored. Each use asks for
// its sine or cosine again; nothing is tabulated.
namespace globe {

double DegreesToRadians(int32_t degrees) {
  return static_cast<double>(static_cast<long double>(degrees) * kPi / 180.0L);
}

TVector3 SpherePoint(double latitude, double longitude) {
  const long double lat = latitude;
  const long double lon = longitude;
  const long double c = ExtendedCos(lat);
  TVector3 result;
  result.X = static_cast<double>(c * ExtendedSin(lon));
  result.Y = static_cast<double>(ExtendedSin(lat));
  result.Z = static_cast<double>(ExtendedCos(lat) * ExtendedCos(lon));
  return result;
}

TVector3 RotateAboutX(const TVector3& source, double angle) {
  const long double t = angle;
  TVector3 result;
  result.X = source.X;
  result.Y = static_cast<double>(ExtendedCos(t) * source.Y + ExtendedSin(t) * source.Z);
  result.Z = static_cast<double>(-ExtendedSin(t) * source.Y + ExtendedCos(t) * source.Z);
  return result;
}

TVector3 RotateAboutY(const TVector3& source, double angle) {
  const long double t = angle;
  TVector3 result;
  result.X = static_cast<double>(ExtendedCos(t) * source.X + ExtendedSin(t) * source.Z);
  result.Y = source.Y;
  result.Z = static_cast<double>(-ExtendedSin(t) * source.X + ExtendedCos(t) * source.Z);
  return result;
}

}  // namespace globe
