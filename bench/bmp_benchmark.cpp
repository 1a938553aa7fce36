// SPDX-License-Identifier: GPL-2.0-or-later
// Reads three 4096 x 4096 bitmaps (24 bits, 8-bit run-length coded, 32-bit
// bit fields) with this program's reader and with Qt's own BMP reader, then
// reports how much memory each of our reads took at its peak.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "picture/bitmap.h"
#include "picture/bmp_reader.h"
#include "support/bmp_writer.h"

namespace {

using picture::testing::TBmpFields;

// Each fixture is a square of this side, so the pixels take 48 MiB at 24 bits and 64 MiB at 32. A
// 24-bit row is 4096 * 3 = 12288 bytes, already the multiple of four that BMP wants, so Rgb24Rows
// adds no padding; a side not divisible by four would need it.
constexpr int32_t kSide = 4096;

std::string FilePath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("orbelin-bench-") + name)).string();
}

// The cast keeps the low eight bits, so the shade wraps: x = 700, y = 50 gives 100 ^ 10 = 110,
// while x = 1792, y = 0 gives 256, stored as 0.
uint8_t Shade(int32_t x, int32_t y) { return static_cast<uint8_t>((x / 7) ^ (y / 5)); }

std::vector<uint8_t> Rgb24Rows() {
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(kSide) * kSide * 3);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      data.insert(data.end(), {Shade(x, y), static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
    }
  }
  return data;
}

std::vector<uint8_t> Rgb32Rows() {
  std::vector<uint8_t> data;
  data.reserve(static_cast<size_t>(kSide) * kSide * 4);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      data.insert(data.end(), {Shade(x, y), static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0});
    }
  }
  return data;
}

// Rows of runs 1 to 32 pixels long, every fourth row as literal pixels.
std::vector<uint8_t> Rle8Rows() {
  std::vector<uint8_t> data;
  for (int32_t y = 0; y < kSide; ++y) {
    int32_t x = 0;
    while (x < kSide) {
      // The remainder keeps a run within 1 to 32, which fits the count byte, and the minimum stops
      // it at the row's end. Row 1 has runs of 2, 4, 8, 16 and then 32, until the one at x = 4094
      // is cut to 2.
      const int32_t run = std::min(kSide - x, 1 + (x + y) % 32);
      // After a zero byte, the values 0, 1 and 2 are escapes (end of line, end of bitmap, move),
      // so literal pixels need a count of at least 3. Shorter runs in these rows are written as
      // count and shade.
      if (y % 4 == 0 && run >= 3) {
        data.insert(data.end(), {0, static_cast<uint8_t>(run)});
        for (int32_t i = 0; i < run; ++i) data.push_back(Shade(x + i, y));
        // Literal pixels must fill an even number of bytes. Row 4 starts with a run of 5, stored
        // as 0, 5, five shades and this zero.
        if (run % 2) data.push_back(0);
      } else {
        data.insert(data.end(), {static_cast<uint8_t>(run), Shade(x, y)});
      }
      x += run;
    }
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  return data;
}

std::vector<uint32_t> GrayPalette() {
  std::vector<uint32_t> palette;
  // The multiplication repeats the index in the three colour bytes and leaves the top byte zero:
  // 0x80 becomes 0x808080. Each index thus shows as the grey of its own value.
  for (uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101);
  return palette;
}

struct TBenchFile {
  const char* Name;
  std::string Path;
};

// The first call writes all three bitmaps, and later calls return the same list. Its order
// matters: the benchmarks at the end pick their file by index 0, 1 or 2.
const std::vector<TBenchFile>& Files() {
  static const std::vector<TBenchFile> files = [] {
    const auto rle = Rle8Rows();
    const std::vector<std::pair<const char*, TBmpFields>> fields = {
        {"24-bit.bmp", {.Width = kSide, .Height = kSide, .PixelData = Rgb24Rows()}},
        {"8-bit-rle.bmp",
         {.Width = kSide,
          .Height = kSide,
          .BitCount = 8,
          .Compression = 1,
          .ImageSize = static_cast<uint32_t>(rle.size()),
          .ColorTable = GrayPalette(),
          .PixelData = rle}},
        {"32-bit-fields.bmp",
         {.Width = kSide,
          .Height = kSide,
          .BitCount = 32,
          .Compression = 3,
          .Masks = {0xFF0000, 0x00FF00, 0x0000FF},
          .PixelData = Rgb32Rows()}},
    };
    std::vector<TBenchFile> written;
    for (const auto& [name, field] : fields) {
      written.push_back({name, FilePath(name)});
      picture::testing::WriteFile(written.back().Path, picture::testing::WriteBmp(field));
    }
    return written;
  }();
  return files;
}

void OurReader(benchmark::State& state, size_t file) {
  // Looked up before the loop, so that a first call to Files, which creates the bitmaps, stays out
  // of the timing.
  const std::string& path = Files()[file].Path;
  for (auto _ : state) {
    const picture::TBitmap picture = picture::ReadBmpFile(path);
    benchmark::DoNotOptimize(&picture);
  }
}

void QtReader(benchmark::State& state, size_t file) {
  const QString path = QString::fromStdString(Files()[file].Path);
  for (auto _ : state) {
    const QImage image(path, "BMP");
    if (image.isNull()) state.SkipWithError("Qt cannot read the file");
    benchmark::DoNotOptimize(image.constBits());
  }
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The name must start the line and include its colon. std::stol then skips the blanks and
    // stops at the unit, so "VmHWM:    5120 kB" gives 5120.
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field)));
  }
  return -1;
}

// The growth of the peak resident memory while one file is read, in a child
// process that first hands its free heap back and resets its peak.
long PeakGrowthMiB(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    // Freed heap pages that are still resident could serve the reader without raising the peak,
    // which would hide part of its need.
    malloc_trim(0);
    // Writing 5 makes the kernel lower the recorded peak to the present resident size. The
    // temporary stream closes at the end of this statement, so the reset is done before the first
    // reading of VmHWM.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmHWM:");
    const picture::TBitmap picture = picture::ReadBmpFile(path);
    const long after = StatusKiB("VmHWM:");
    // The result travels as the exit status, which holds eight bits, hence the limit of 255. A
    // growth of 67000 KiB arrives as 65. _exit also keeps the child from flushing output buffers
    // copied from the parent.
    _exit(static_cast<int>(std::min<long>((after - before) / 1024, 255)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

BENCHMARK_CAPTURE(OurReader, 24_bit, 0)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(QtReader, 24_bit, 0)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(OurReader, 8_bit_rle, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(QtReader, 8_bit_rle, 1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(OurReader, 32_bit_fields, 2)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(QtReader, 32_bit_fields, 2)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const TBenchFile& file : Files()) {
    // The shift drops the fraction: the 24-bit file, 48 MiB of pixels and its headers, shows as
    // 48.
    const long fileMiB = static_cast<long>(std::filesystem::file_size(file.Path) >> 20);
    std::printf("%s (%ld MiB): peak memory grew by %ld MiB while reading\n", file.Name, fileMiB,
                PeakGrowthMiB(file.Path));
  }
  return 0;
}
