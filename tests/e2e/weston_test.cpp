// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/designed_window.h"
#include "e2e/processes.h"

// Starts the real program natively under a headless weston, which leaves the
// window's frame to the program (Qt draws it), and looks at the screen
// through weston's screenshooter.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Spawn;
using e2e::Stop;
using e2e::WaitFor;

using e2e::kOuterHeight;
using e2e::kOuterWidth;
constexpr QRgb kDesktop = 0xFF204060;
const char* const kSocket = "wl-orbelin";

// The smallest rectangle that holds every pixel that is not the desktop's.
QRect Drawn(const QImage& screen) {
  int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
  for (int y = 0; y < screen.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < screen.width(); ++x) {
      if (row[x] == kDesktop) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class WestonTest : public testing::Test {
 protected:
  void SetUp() override {
    FFolder = testing::TempDir();
    fs::create_directories(FFolder / "runtime");
    fs::permissions(FFolder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    FEnvironment.Set("XDG_RUNTIME_DIR", FFolder / "runtime");
    // A plain desktop: one colour, no panel.
    std::ofstream(FFolder / "weston.ini")
        << "[core]\nidle-time=0\n[shell]\nbackground-color=0xff204060\npanel-position=none\n";
    // --debug offers the screenshooter to any client.
    FWeston = Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--width=1280",
                     "--height=1024", "--socket=" + std::string(kSocket), "--debug",
                     "--config=" + (FFolder / "weston.ini").string()},
                    FEnvironment, FFolder / "weston.log");
    ASSERT_TRUE(WaitFor([&] { return fs::exists(FFolder / "runtime" / kSocket); }))
        << "weston did not open its socket";
  }

  void TearDown() override {
    Stop(FProgram);
    Stop(FWeston);
  }

  // The whole output, as weston's screenshooter saves it in its folder.
  QImage Screen() {
    const fs::path folder = FFolder / ("shot" + std::to_string(++FShots));
    fs::create_directories(folder);
    const std::string command = "cd '" + folder.string() + "' && WAYLAND_DISPLAY=" + kSocket +
                                " timeout 5 weston-screenshooter >/dev/null 2>&1";
    if (e2e::Run({"sh", "-c", command}, FEnvironment) != 0) return {};
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
      return QImage(QString::fromStdString(file.path().string()))
          .convertToFormat(QImage::Format_RGB32);
    }
    return {};
  }

  fs::path FFolder;
  e2e::TEnvironment FEnvironment;
  pid_t FWeston = -1;
  pid_t FProgram = -1;
  int FShots = 0;
};

TEST_F(WestonTest, TheFrameThatQtDrawsIsPartOfTheDesignedOuterSize) {
  FEnvironment.Set("WAYLAND_DISPLAY", kSocket);
  FEnvironment.Set("QT_QPA_PLATFORM", "wayland");
  FProgram = Spawn({ORBELIN}, FEnvironment, FFolder / "program.log");
  QRect window;
  EXPECT_TRUE(WaitFor(
      [&] {
        window = Drawn(Screen());
        return window.size() == QSize(kOuterWidth, kOuterHeight);
      },
      20s))
      << "the window, frame included, is " << window.width() << " x " << window.height();
}

}  // namespace
