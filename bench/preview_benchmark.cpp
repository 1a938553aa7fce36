// SPDX-License-Identifier: GPL-2.0-or-later
// The preview helper seen from the dialog, on Qt's offscreen platform: how
// long from a selection to the answer for a 256 x 256 bitmap, icon, enhanced
// metafile and metafile; how long the helper takes to start and end on a
// file it does not read; and the longest the window's thread goes without a
// 1 ms timer tick while helpers stuck in an endless loop are started, and
// ended by newer selections and the deadline.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/bmp_writer.h"
#include "support/metafile_writer.h"
#include "ui/picture_preview.h"
#include "ui/preview_helper.h"

namespace {

constexpr int kSide = 256;

QString TempPath(const char* name) {
  return QString::fromStdString((std::filesystem::temp_directory_path() / name).string());
}

QString Write(const char* name, const std::vector<uint8_t>& bytes) {
  return QString::fromStdString(picture::testing::WriteTempFile(name, bytes));
}

QString Bitmap() {
  return Write("preview-bench.bmp",
               picture::testing::WriteBmp(
                   {.Width = kSide,
                    .Height = kSide,
                    .PixelData = std::vector<uint8_t>(size_t{kSide} * kSide * 3, 0x80)}));
}

QString Icon() {
  const QString path = TempPath("preview-bench.ico");
  QImage icon(kSide, kSide, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  icon.save(path, "ICO");
  return path;
}

QString EnhancedMetafile() {
  constexpr int32_t kFrame = kSide * 2540 / 96;
  return Write("preview-bench.emf", preview::testing::WriteEmf({.Bounds = {0, 0, 255, 255},
                                                                .Frame = {0, 0, kFrame, kFrame},
                                                                .Rectangle = {10, 10, 240, 240}}));
}

QString Metafile() {
  return Write("preview-bench.wmf", preview::testing::WriteWmf({.Box = {0, 0, kSide, kSide},
                                                                .Rectangle = {10, 10, 240, 240}}));
}

// Runs the helper on the file and returns once it has ended.
void AskAndWait(const QString& path) {
  QEventLoop loop;
  QObject owner;
  ui::TPreviewHelper helper(&owner, ui::PreviewHelperProgram(), path, {1920, 1080},
                            [&loop](QSize, const QImage&) { loop.quit(); });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!helper.Running()) loop.quit();
  });
  poll.start(1);
  loop.exec();
}

void SelectionToAnswer(benchmark::State& state, QString (*makeFile)()) {
  const QString path = makeFile();
  for (auto _ : state) AskAndWait(path);
}
BENCHMARK_CAPTURE(SelectionToAnswer, Bitmap, Bitmap)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectionToAnswer, Icon, Icon)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectionToAnswer, EnhancedMetafile, EnhancedMetafile)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SelectionToAnswer, Metafile, Metafile)->Unit(benchmark::kMillisecond);

void HelperStartAndEnd(benchmark::State& state) {
  const QString path = Write("preview-bench.txt", {'h', 'i'});
  for (auto _ : state) AskAndWait(path);
}
BENCHMARK(HelperStartAndEnd)->Unit(benchmark::kMillisecond);

// A metafile whose bitmap record sends libwmf into an endless loop.
QString LoopingMetafile() {
  return Write("preview-bench-loop.wmf", preview::testing::WriteWmf({.BitmapHeaderSize = 0}));
}

void LongestTickGapWhileHelpersLoop(benchmark::State& state) {
  const QString looping = LoopingMetafile();
  for (auto _ : state) {
    ui::TPicturePreview preview(nullptr, ui::PreviewHelperProgram());
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      longestGap = std::max(longestGap, clock.elapsed() - lastTick);
      lastTick = clock.elapsed();
    });
    ticks.start(1);
    // Five selections 200 ms apart, then the last helper runs to its deadline.
    for (int i = 0; i < 5; ++i) QTimer::singleShot(i * 200, [&] { preview.ShowFile(looping); });
    QEventLoop loop;
    QTimer::singleShot(800 + ui::TPreviewHelper::kDeadlineMs + 200, &loop, &QEventLoop::quit);
    loop.exec();
    state.counters["longest_gap_ms"] = static_cast<double>(longestGap);
  }
}
BENCHMARK(LongestTickGapWhileHelpersLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
