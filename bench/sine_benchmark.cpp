// SPDX-License-Identifier: GPL-2.0-or-later
// The extended-precision sine, globe::ExtendedSin (x87's instruction on
// x86-64, TSoftExtended's elsewhere), against the C library's sinl, over the
// angles that one paint uses.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "globe/extended.h"
#include "globe/geometry.h"

namespace {

template <typename TSine>
void SineOfGridAngles(benchmark::State& state, TSine sine) {
  for (auto _ : state) {
    double sum = 0;
    for (int32_t degrees = -360; degrees <= 360; ++degrees) {
      sum += sine(globe::DegreesToRadians(degrees));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 721);
}

double Extended(double x) { return static_cast<double>(globe::ExtendedSin(globe::TExtended(x))); }
double Library(double x) { return static_cast<double>(sinl(x)); }

BENCHMARK_CAPTURE(SineOfGridAngles, ExtendedSin, Extended);
BENCHMARK_CAPTURE(SineOfGridAngles, sinl, Library);

}  // namespace

BENCHMARK_MAIN();
