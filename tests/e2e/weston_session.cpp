// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/weston_session.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/designed_window.h"
#include "e2e/desktop_session.h"
#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/views.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the program under a headless weston and finds its window by colour in screenshots. Start
// must come first, as it sets the environment that the program and the screenshooter connect with;
// StartProgram then waits for the window and its black drawing area and keeps their places, and
// Area cuts later screenshots to that rectangle. Input and closing fail the test.
constexpr QRgb kDesktop = 0xFF204060;
const char* const kSocket = "wl-orbelin";

// The smallest rectangle that holds every pixel that is not the desktop's.
QRect Drawn(const QImage& screen) {
  // The edges start inside out, so the first drawn pixel sets all four; right stays -1 on an empty
  // desktop or a null screenshot.
  int left = screen.width(), top = screen.height(), right = -1, bottom = -1;
  for (int y = 0; y < screen.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
    for (int x = 0; x < screen.width(); ++x) {
      // Holds only while kDesktop equals the background-color that Start writes into weston.ini.
      if (row[x] == kDesktop) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

TWestonSession::TWestonSession(const TSessionKind& kind) : TSession(kind) {}

TWestonSession::~TWestonSession() {
  Stop(FProgram);
  Stop(FWeston);
}

void TWestonSession::Start() {
  UseFoldersOfItsOwn(FFolder, FEnvironment);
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
  // Set after weston is spawned, so only processes started later take it.
  FEnvironment.Set("WAYLAND_DISPLAY", kSocket);
  FEnvironment.Set("QT_QPA_PLATFORM", "wayland");
}

void TWestonSession::StartProgram() {
  SpawnProgram();
  ASSERT_TRUE(WaitFor(
      [&] {
        FWindow = Drawn(Screen());
        return FWindow.size() == QSize(kOuterWidth, kOuterHeight);
      },
      20s))
      << "the window, frame included, is " << FWindow.width() << " x " << FWindow.height()
      << "; the program said: " << ProgramLog();
  ASSERT_TRUE(WaitFor([&] {
    FArea = LargestBlackRectangle(Screen());
    return FArea.height() >= 100 && FWindow.contains(FArea);
  })) << "no drawing area";
}

QImage TWestonSession::Screen() {
  // A new folder for each shot leaves the picture as the one file in it, so its name need not be
  // known.
  const fs::path folder = FFolder / ("shot" + std::to_string(++FShots));
  fs::create_directories(folder);
  const std::string command =
      "cd '" + folder.string() + "' && timeout 5 weston-screenshooter >/dev/null 2>&1";
  // A failed or timed-out shot gives a null picture, which the waits take as not yet.
  if (Run({"sh", "-c", command}, FEnvironment) != 0) return {};
  for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
    return QImage(QString::fromStdString(file.path().string()))
        .convertToFormat(QImage::Format_RGB32);
  }
  return {};
}

QImage TWestonSession::Area() {
  // Needed because copy() with a null rectangle would return the whole screen.
  if (FArea.isEmpty()) return {};
  const QImage screen = Screen();
  return screen.isNull() ? QImage() : screen.copy(FArea);
}

void TWestonSession::Key(TKey) { ADD_FAILURE() << "weston's session sends no keys"; }

QPoint TWestonSession::Press(QPoint, TButton) {
  // ADD_FAILURE does not leave the method, so a point is still returned.
  ADD_FAILURE() << "weston's session sends no presses";
  return {};
}

void TWestonSession::Close() { ADD_FAILURE() << "weston's session closes no window"; }

}  // namespace e2e
