// SPDX-License-Identifier: GPL-2.0-or-later
// The extended-precision sine: the processor's instruction against the C
// library's sinl, over the angles that one paint uses.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "globe/extended.h"
#include "globe/geometry.h"

namespace {

template <long double (*Sine)(long double)>
void SineOfGridAngles(benchmark::State& state) {
  for (auto _ : state) {
    long double sum = 0;
    for (int32_t degrees = -360; degrees <= 360; ++degrees) {
      sum += Sine(globe::DegreesToRadians(degrees));
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 721);
}

long double LibrarySin(long double x) { return sinl(x); }

BENCHMARK(SineOfGridAngles<globe::ExtendedSin>)->Name("ExtendedSin");
BENCHMARK(SineOfGridAngles<LibrarySin>)->Name("sinl");

}  // namespace

BENCHMARK_MAIN();
