// SPDX-License-Identifier: GPL-2.0-or-later
// How long the program takes from the start of its process to the end of its
// first paint, and how much memory it holds then, on Qt's offscreen
// platform, or with --on-display on the X display that DISPLAY names (for
// instance Xvfb with a window manager). The benchmark starts itself again as
// the program, many times, and reports the median.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "orbelin1.h"
#include "ui/application.h"

namespace {

constexpr int kRuns = 21;

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The program itself, as its entry point runs it; at the end of the first
// paint it writes the time and its resident memory and quits.
int RunProgram(int argc, char** argv, bool onDisplay) {
  if (!onDisplay) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::TApplication application(argc, argv);
  Form1 = application.CreateForm<TForm1>();
  Form1->PaintBox->OnPaint = [](QObject* sender) {
    Form1->PaintBoxPaint(sender);
    std::printf("%lld %ld\n", static_cast<long long>(MonotonicNs()), ResidentKiB());
    std::fflush(stdout);
    std::_Exit(0);
  };
  return application.Run();
}

struct TStart {
  double Milliseconds;
  long ResidentKiB;
};

TStart StartOnce(const char* self, const char* mode) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::perror("pipe");
  const int64_t started = MonotonicNs();
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    execl(self, self, mode, nullptr);
    _exit(127);
  }
  close(pipeEnds[1]);
  char line[64] = {};
  const ssize_t count = read(pipeEnds[0], line, sizeof line - 1);
  close(pipeEnds[0]);
  waitpid(child, nullptr, 0);
  long long painted = 0;
  long resident = -1;
  if (count <= 0 || std::sscanf(line, "%lld %ld", &painted, &resident) != 2) return {-1, -1};
  return {static_cast<double>(painted - started) / 1e6, resident};
}

}  // namespace

int main(int argc, char** argv) {
  const bool onDisplay = argc > 1 && std::strcmp(argv[1], "--on-display") == 0;
  if (argc > 1 && std::strncmp(argv[1], "--program", 9) == 0) {
    return RunProgram(argc, argv, std::strcmp(argv[1], "--program-on-display") == 0);
  }
  std::vector<TStart> starts;
  for (int i = 0; i < kRuns; ++i) {
    starts.push_back(StartOnce(argv[0], onDisplay ? "--program-on-display" : "--program"));
  }
  std::sort(starts.begin(), starts.end(),
            [](const TStart& a, const TStart& b) { return a.Milliseconds < b.Milliseconds; });
  const TStart& median = starts[kRuns / 2];
  std::printf("start to end of first paint: median %.1f ms (min %.1f, max %.1f) over %d runs\n",
              median.Milliseconds, starts.front().Milliseconds, starts.back().Milliseconds, kRuns);
  std::printf("resident memory after the first paint: %.1f MB\n", median.ResidentKiB / 1024.0);
  return 0;
}
