// SPDX-License-Identifier: GPL-2.0-or-later
// How long the window takes from a field's change to the end of the
// synchronous repaint that it asks for, on Qt's offscreen platform, at three
// sizes of the drawing area with a small globe and with one that fills it. With
// --on-display it runs on the X display that DISPLAY names instead, for
// instance Xvfb at another screen scale.

#include <benchmark/benchmark.h>

#include <QTest>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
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

// Alfa's field steps by one; arguments: the drawing area's width and height,
// and whether the globe is small (radius 50) or fills the area (its box
// covers it).
void FieldChangeToRepaint(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const int32_t radius = state.range(2) ? 50 : std::max(width, height) / 2;
  TForm1& form = ShownForm(width, height, radius);
  for (auto _ : state) form.SpinEdit1->Step(1);
  form.close();
}
BENCHMARK(FieldChangeToRepaint)
    ->ArgNames({"width", "height", "small"})
    ->ArgsProduct({{565}, {512}, {1, 0}})
    ->Args({1920, 1020, 1})
    ->Args({1920, 1020, 0})
    ->Args({3840, 2100, 1})
    ->Args({3840, 2100, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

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
