// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "e2e/environment.h"

// A desktop session of the test's own with the program in it, driven as a
// user drives it. Each desktop implements it in a file of its own, with the
// table of its sessions; the cases (cases/) are written once against it.
namespace e2e {

enum class TKey { Up, Down, Tab, Space, Escape };
enum class TButton { Left, Right };

// The key's name as X11's tools (xdotool) take it.
const char* XKeyName(TKey key);

// The output pixel that a place in layout pixels falls in, at the output's
// scale.
QPoint OutputPixelOf(QPointF place, double scale);
// A place a quarter of an output pixel into the pixel, in layout pixels:
// clear of the pixel's edges, where a compositor or Qt may round a place to
// the nearest pixel.
QPointF IntoOutputPixel(QPoint pixel, double scale);

// A rectangle of the drawing area, in layout pixels.
struct TPart {
  int X, Y, Width, Height;
};

// What a session lets a test check exactly.
struct TCapabilities {
  // One picture pixel is one output pixel, so that the drawing area can be
  // compared with the painter's picture (not where a compositor enlarges an
  // X11 window's pixels).
  bool PixelForPixel = true;
  // Keys, presses and the desktop's close reach the window, as the test
  // sends them.
  bool Keys = true;
  bool Presses = true;
  bool Closes = true;
  // A notch of the wheel reaches the window as a mouse's does: one step of
  // 120 (not where the desktop's input for tests sends a continuous turn).
  bool Wheels = true;
  // How many of the drawing area's last columns and rows the window's frame
  // may cover (Qt's frame at a fractional scale).
  int Covered = 0;
  // The program knows the window's frame: Qt draws it, or the desktop tells
  // the one that it draws (X11's _NET_FRAME_EXTENTS), so that the designed
  // outer size holds the frame. KWin natively draws one that it never tells
  // the program, and there the client area has the designed outer size.
  bool KnowsItsFrame = true;
  // The desktop keeps the window where the program places it (X11's window
  // managers do), and tells where that is.
  bool Placed = false;
  // What another window uncovers, the program paints as the desktop asks,
  // before any repaint of its own: an X server without a compositor asks
  // (a compositor shows the window's last frame).
  bool Exposes = false;
  // The window can be minimised and brought back as its desktop does, which
  // then asks the program to paint it whole (X11's window managers).
  bool Minimises = false;
  // The output's scale can change while the window shows.
  bool ChangesScale = false;
};

// One of them, as the cases name it (&TCapabilities::Keys).
using TCapability = bool TCapabilities::*;

// A row of a desktop's table.
struct TSessionKind {
  const char* Name;  // the desktop's and the session's, as "KWinNative125"
  bool Native;       // Qt's Wayland plugin; else xcb on the desktop's Xwayland
  double Scale;      // the output's
  TCapabilities Can;
};

class TSession {
 public:
  explicit TSession(const TSessionKind& kind);
  virtual ~TSession();
  // Starts the desktop; fails the test where it does not start.
  virtual void Start() = 0;
  // Starts the program and waits until the desktop has its window where it
  // stays; fails the test where it does not.
  virtual void StartProgram() = 0;
  // The drawing area as the output shows it, in the output's pixels; null
  // while none is seen.
  virtual QImage Area() = 0;
  // The window's bounds as the desktop has them, in layout pixels: frame
  // included where the program knows its frame (KnowsItsFrame), else the
  // client area's; their place only where the desktop tells it (Placed).
  // Empty while the desktop has none.
  virtual QRect OuterBounds() = 0;
  virtual void Key(TKey key) = 0;
  // Presses at a point of the drawing area, in layout pixels. Returns the
  // output pixel under the pointer, counted from the area's first.
  virtual QPoint Press(QPoint point, TButton button) = 0;
  // One notch of the wheel up, over a point of the drawing area in layout
  // pixels; a session that cannot (Wheels) fails the test.
  virtual void WheelUp(QPoint point);
  // Maps a window of the test's own over a part of the drawing area and
  // takes it away again, as a passing window does; a session that cannot
  // (Exposes) fails the test.
  virtual void PassOver(const TPart& part);
  // Minimises the window and brings it back; a session that cannot
  // (Minimises) fails the test.
  virtual void MinimiseAndRestore();
  // Sets the output's scale as the display settings do, and waits until the
  // desktop has applied it; from then on the drawing area is read where the
  // window is at each look. A session that cannot (ChangesScale) fails the
  // test.
  virtual void SetOutputScale(double scale);
  // Closes the window as the desktop's own close does.
  virtual void Close() = 0;
  // The whole screen as the output shows it; null while none is seen.
  virtual QImage Screen() = 0;
  // Whether a window with the title shows over the screen as it was before
  // and has the keyboard's focus, so that the keys sent next reach it; a
  // session that sends no key (Keys) fails the test.
  virtual bool ShowsFocused(const std::string& title, const QImage& before);
  // Whether the desktop has a window with the title, shown.
  virtual bool HasWindow(const std::string& title);
  // The start view's radius: the designed drawing area's at the output's
  // scale.
  virtual int32_t StartRadius() const;

  // Sets a variable of the session's environment, which the processes that
  // it starts from then on take (the program among them).
  void SetEnvironment(const std::string& name, const std::string& value);

  // The program's exit code once it has ended, -1 when it has not within the
  // time; a program that has not ended is ended with the session.
  int ExitCode(std::chrono::milliseconds limit);
  // What the program has written on its standard output and error.
  std::string ProgramLog() const { return LogOf("program.log"); }
  // When the program was started.
  std::chrono::steady_clock::time_point Started() const { return FStarted; }

 protected:
  // Starts the program in the session's environment, its output in its log;
  // through X11 with Qt's input log (MoveThePointerForTheWheel).
  void SpawnProgram();
  // Moves the pointer with the move, and waits until the program has taken
  // the move, so that a notch of the wheel sent next reaches it. Qt's xcb
  // plugin takes a notch as the change of the device's scroll value since it
  // last read it, and reads it afresh as the pointer's events come from
  // another of the server's devices: Xwayland sends the first move over the
  // window from another device than the pointer's entry, and a notch that the
  // server has taken before Qt reads the value is lost. Natively the move is
  // only made.
  void MoveThePointerForTheWheel(const std::function<void()>& move);
  // How many moves of the pointer the program has taken through X11.
  size_t PointerMovesTaken() const;
  // A file of the session's folder, whole.
  std::string LogOf(const char* name) const;

  const TSessionKind FKind;
  // The session's own folder, one for each session, also when one process
  // runs several.
  const std::filesystem::path FFolder;
  TEnvironment FEnvironment;
  pid_t FProgram = -1;
  std::chrono::steady_clock::time_point FStarted;
};

// The desktop's sessions, and one of them made (not yet started); each
// desktop's file defines them.
std::vector<TSessionKind> Sessions();
std::unique_ptr<TSession> MakeSession(const TSessionKind& kind);

}  // namespace e2e
