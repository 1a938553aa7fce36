// SPDX-License-Identifier: GPL-2.0-or-later
#include "globe/painter.h"

#include <array>
#include <cstdint>
#include <vector>

#include "globe/extended.h"
#include "globe/geometry.h"
#include "globe/surface.h"
#include "globe/wrapping.h"

namespace globe {
namespace {

constexpr int32_t kPointsPerCurve = 361;  // 0..360 degrees: a visible curve closes

using TCurve = std::array<TVector3, kPointsPerCurve>;

// The grid on the unit sphere, in the order it is drawn: the parallels from
// -80 to +80 degrees, then the great circles through both poles every ten
// degrees of longitude. It depends on no view, so it is computed once.
const std::vector<TCurve>& UnitGrid() {
  static const std::vector<TCurve> grid = [] {
    std::vector<TCurve> curves;
    for (int32_t i = -8; i <= 8; ++i) {
      TCurve& parallel = curves.emplace_back();
      for (int32_t j = 0; j < kPointsPerCurve; ++j) {
        parallel[j] = SpherePoint(DegreesToRadians(10 * i), DegreesToRadians(j));
      }
    }
    for (int32_t i = 0; i < 18; ++i) {
      TCurve& meridian = curves.emplace_back();
      for (int32_t j = 0; j < kPointsPerCurve; ++j) {
        meridian[j] = SpherePoint(DegreesToRadians(j), DegreesToRadians(10 * i));
      }
    }
    return curves;
  }();
  return grid;
}

int32_t ToPixel(int32_t center, TExtended radius, double coordinate) {
  const TExtended offset = radius * TExtended(coordinate);
  return WrappingAdd(center, RoundToInt32(offset));
}

// One curve of the grid: turns each point by Alfa then Beta and draws a line
// to it when it lies on the near side; the first point, and every point on
// the far side, is only moved to.
void PaintCurve(TSurface& surface, const TPaintInputs& inputs, const TTurn& alfa, const TTurn& beta,
                const TCurve& curve) {
  // Read once: the surface's calls could otherwise change them, for all the
  // compiler knows.
  const int32_t centerX = inputs.CenterX;
  const int32_t centerY = inputs.CenterY;
  const TExtended radius = inputs.Radius;
  for (int32_t j = 0; j < kPointsPerCurve; ++j) {
    const TVector3& p = curve[j];
    const TVector3 q = RotateAboutX(p, alfa);
    const TVector3 r = RotateAboutY(q, beta);
    const int32_t x = ToPixel(centerX, radius, r.X);
    const int32_t y = ToPixel(centerY, radius, r.Y);
    if (j > 0 && r.Z > 0) {
      surface.LineTo(x, y);
    } else {
      surface.MoveTo(x, y);
    }
  }
}

}  // namespace

void PaintGlobe(TSurface& surface, const TPaintInputs& inputs) {
  surface.Draw(0, 0, inputs.Background);
  surface.SetPen(inputs.GridPen);
  surface.SetBrushClear();
  const TTurn alfa = TurnOf(DegreesToRadians(inputs.Alfa));
  const TTurn beta = TurnOf(DegreesToRadians(inputs.Beta));
  for (const TCurve& curve : UnitGrid()) PaintCurve(surface, inputs, alfa, beta, curve);

  surface.SetPen(inputs.OutlinePen);
  const int32_t r = inputs.Radius;
  surface.Ellipse(WrappingSub(inputs.CenterX, r), WrappingSub(inputs.CenterY, r),
                  WrappingAdd(inputs.CenterX, r), WrappingAdd(inputs.CenterY, r));
}

}  // namespace globe
