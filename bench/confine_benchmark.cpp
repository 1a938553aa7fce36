// SPDX-License-Identifier: GPL-2.0-or-later
// The preview helper's confinement on its own: a child process that only
// exits, against one that takes both confinement steps first. The difference
// is what the confinement adds to every preview.

#include <benchmark/benchmark.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "preview/confine.h"

namespace {

void RunChild(benchmark::State& state, void (*work)()) {
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      work();
      _exit(0);
    }
    waitpid(child, nullptr, 0);
  }
}

void Nothing() {}

void Confine() {
  constexpr std::array kReadable = {"/usr", "/etc/fonts", "/var/cache/fontconfig"};
  confine::TConfinement confinement = confine::BeginConfinement(kReadable);
  confine::CompleteConfinement(confinement, kReadable);
}

BENCHMARK_CAPTURE(RunChild, OnlyExits, Nothing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(RunChild, ConfinesItselfAndExits, Confine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
