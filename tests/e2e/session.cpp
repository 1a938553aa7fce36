// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/session.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <QPoint>
#include <QPointF>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "e2e/designed_window.h"
#include "e2e/processes.h"

namespace e2e {
namespace {

// Keeps what the kinds of test session share: a folder of their own, the program started with its
// output logged there, its exit code, and the conversion between places and output pixels. Actions
// that a kind may lack are defined here to fail the test under the kind's name. The folder counter
// runs across all kinds, so sessions of kinds A and B get A-1 and B-2.
std::filesystem::path FolderOf(const TSessionKind& kind) {
  static int sessions = 0;
  return std::filesystem::path(testing::TempDir()) /
         (std::string(kind.Name) + "-" + std::to_string(++sessions));
}

// How Qt's input log tells a move of the pointer that the program took
// through X11.
constexpr const char* kPointerMoveTaken = "XI2 mouse motion ";

}  // namespace

TSession::TSession(const TSessionKind& kind) : FKind(kind), FFolder(FolderOf(kind)) {
  std::filesystem::create_directories(FFolder);
}

// Stop ignores a pid of -1, so a program that ExitCode has already reaped is not signalled again.
TSession::~TSession() { Stop(FProgram); }

const char* XKeyName(TKey key) {
  switch (key) {
    case TKey::Up:
      return "Up";
    case TKey::Down:
      return "Down";
    case TKey::Tab:
      return "Tab";
    case TKey::Space:
      return "space";
    case TKey::Escape:
      return "Escape";
  }
  return "";
}

QPoint OutputPixelOf(QPointF place, double scale) {
  // Floor, unlike a bare cast, also rounds negative places down: -0.5 becomes -1, not 0. At scale
  // 1.5, 10.5 gives 15.75 and so pixel 15.
  return {static_cast<int>(std::floor(place.x() * scale)),
          static_cast<int>(std::floor(place.y() * scale))};
}

QPointF IntoOutputPixel(QPoint pixel, double scale) {
  // The quarter pixel keeps the place off the pixel's edge, where rounding in the division could
  // tip it into the neighbour. Pixel 15 at scale 1.5 gives about 10.17, which OutputPixelOf turns
  // back into 15.
  return (QPointF(pixel) + QPointF(0.25, 0.25)) / scale;
}

void TSession::WheelUp(QPoint /*point*/) {
  ADD_FAILURE() << FKind.Name << " sends no notch of the wheel";
}

void TSession::PassOver(const TPart& /*part*/) {
  ADD_FAILURE() << FKind.Name << " passes no window over the program's";
}

void TSession::MinimiseAndRestore() { ADD_FAILURE() << FKind.Name << " minimises no window"; }

void TSession::SetOutputScale(double /*scale*/) {
  ADD_FAILURE() << FKind.Name << " changes no output's scale";
}

bool TSession::ShowsFocused(const std::string& /*title*/, const QImage& /*before*/) {
  ADD_FAILURE() << FKind.Name << " sends no key to another window";
  return false;
}

bool TSession::HasWindow(const std::string& /*title*/) {
  ADD_FAILURE() << FKind.Name << " lists no other window";
  return false;
}

int32_t TSession::StartRadius() const { return e2e::StartRadius(FKind.Scale); }

int TSession::ExitCode(std::chrono::milliseconds limit) {
  const int exitCode = WaitForExit(FProgram, limit);
  // Forgotten only once reaped: a program still running is ended with the
  // session.
  if (exitCode != -1) FProgram = -1;
  return exitCode;
}

void TSession::SetEnvironment(const std::string& name, const std::string& value) {
  FEnvironment.Set(name, value);
}

void TSession::SpawnProgram() {
  // Makes Qt log the input events that PointerMovesTaken counts; it has to be set before the
  // spawn, as the child gets its environment there.
  if (!FKind.Native) FEnvironment.Set("QT_LOGGING_RULES", "qt.qpa.input.events=true");
  FStarted = std::chrono::steady_clock::now();
  FProgram = Spawn({ORBELIN}, FEnvironment, FFolder / "program.log");
}

void TSession::MoveThePointerForTheWheel(const std::function<void()>& move) {
  if (FKind.Native) {
    move();
    return;
  }
  // Counted before the move: a line logged at once would otherwise already be in the count, and
  // the wait would run out.
  const size_t before = PointerMovesTaken();
  move();
  ASSERT_TRUE(WaitFor([&] { return PointerMovesTaken() > before; }))
      << "the program took no move of the pointer";
}

size_t TSession::PointerMovesTaken() const {
  const std::string log = ProgramLog();
  size_t moves = 0;
  for (size_t at = log.find(kPointerMoveTaken); at != std::string::npos;
       at = log.find(kPointerMoveTaken, at + 1)) {
    ++moves;
  }
  return moves;
}

std::string TSession::LogOf(const char* name) const {
  // A file that cannot be opened reads as an empty string, not as a failure.
  std::ifstream file(FFolder / name);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace e2e
