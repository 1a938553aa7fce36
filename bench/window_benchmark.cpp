// SPDX-License-Identifier: GPL-2.0-or-later
// How long the window takes from a field's change to the end of the
// synchronous repaint that it asks for, on Qt's offscreen platform: at the
// designed size, and with a 1920 x 1080 drawing area and radius 2000. With
// --on-display it runs on the X display that DISPLAY names instead, for
// instance Xvfb at another screen scale.

#include <benchmark/benchmark.h>

#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

#include "orbelin1.h"
#include "ui/application.h"

namespace {

constexpr int kPanelHeight = 41;

TForm1& ShownForm(int drawingWidth, int drawingHeight, int32_t radius) {
  auto& form = *ui::Application().CreateForm<TForm1>();
  form.show();
  (void)QTest::qWaitForWindowExposed(&form);
  form.resize(drawingWidth, drawingHeight + kPanelHeight);
  form.SpinEdit3->SetValue(radius);
  return form;
}

void ChangeToRepaint(benchmark::State& state, int drawingWidth, int drawingHeight, int32_t radius) {
  TForm1& form = ShownForm(drawingWidth, drawingHeight, radius);
  for (auto _ : state) form.SpinEdit1->Step(1);
}

void DesignedSize(benchmark::State& state) { ChangeToRepaint(state, 565, 512, 219); }
BENCHMARK(DesignedSize)->Unit(benchmark::kMillisecond)->Repetitions(5);

void FullHdRadius2000(benchmark::State& state) { ChangeToRepaint(state, 1920, 1080, 2000); }
BENCHMARK(FullHdRadius2000)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  const bool onDisplay = argc > 1 && std::strcmp(argv[1], "--on-display") == 0;
  if (!onDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (onDisplay) std::copy(argv + 2, argv + argc + 1, argv + 1), --argc;
  ui::TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
