// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVersionNumber>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/bus_connection.h"
#include "e2e/environment.h"
#include "e2e/session.h"
#include "e2e/x_server.h"

// A headless KWin session of the test's own (kwin_wayland nested on an Xvfb
// of its own), with the program natively on Wayland or through KWin's
// Xwayland: KWin's scripting on the session bus for its windows, the Xvfb's
// screen for the output's pixels, the fake-input protocol (XTEST through
// Xwayland) for keys and presses, and the Xvfb's pointer for the wheel.
namespace e2e {

// What KWin knows of the program's window.
struct TKWinWindow {
  std::string ResourceClass;
  std::string DesktopFileName;
  // In the program's own pixels: the compositor's logical pixels natively,
  // the X server's through Xwayland.
  QRect Frame;              // frame included
  QRect Client;             // what the program draws
  QPointF Origin;           // the client area's top-left, exactly
  double OutputPixels = 1;  // output pixels a program pixel
};

class TKWinSession : public TSession {
 public:
  explicit TKWinSession(const TSessionKind& kind);
  ~TKWinSession() override;

  void Start() override;
  void StartProgram() override;
  QImage Area() override;
  // Natively the client area, as KWin never tells its frame.
  QRect OuterBounds() override;
  void Key(TKey key) override;
  QPoint Press(QPoint point, TButton button) override;
  void WheelUp(QPoint point) override;
  void SetOutputScale(double scale) override;
  void Close() override;
  QImage Screen() override;
  // KWin's active window, and on X11 the X server's focus (where the keys
  // that xdotool sends go).
  bool ShowsFocused(const std::string& title, const QImage& before) override;
  bool HasWindow(const std::string& title) override;

  // The program's window as KWin has it, once KWin has given it a size.
  std::optional<TKWinWindow> Window();
  // The window's client area as the output shows it.
  QImage Client();
  // The panel's last row of output pixels, the one above the drawing area's
  // first, as the output shows it.
  QImage PanelsLastRow();
  // The window last seen.
  const TKWinWindow& Seen() const { return FWindow; }
  // The first picture of the drawing area that differs from the one before
  // and that a second capture shows again.
  QImage NextArea(const QImage& before);
  // Presses at a point of the client area, in layout pixels from its exact
  // origin. Wayland carries the pointer's place in 1/256 of a layout pixel
  // (KWin 5 rounds it to whole ones), so a point kept off the edges of
  // output pixels falls on the one it means.
  // Returns the output pixel under the pointer, counted from the drawing
  // area's first.
  QPoint PressAt(QPointF inClient, TButton button);
  // Keys by Linux's input codes, as the compositor's own keyboard sends them.
  void Keys(const std::vector<int>& codes);
  // Gives the window a client area of the size in layout pixels, as a user's
  // drag of its frame does, and waits until KWin has given it another size.
  void ResizeClient(QSize size);
  // Maximises the window, or restores it, as its title bar's button does,
  // and waits until KWin has given it another size.
  void Maximise(bool maximised);
  // The screen, in layout pixels.
  QRect ScreenBounds() const;
  // KWin's version, as it states it.
  const QVersionNumber& Version() const { return FVersion; }

 private:
  void StartKWin();
  // Sets the output's scale as the display settings do, and waits until
  // KWin has applied it: at the start, before any window shows.
  void ApplyOutputScale(double scale);
  void HoldAPointer();
  void WaitForANewSize(const char* failure);
  // The window where it is now, to do something to it; where there is none,
  // the test fails, naming what was to be done.
  std::optional<TKWinWindow> WindowNow(const char* toDo);
  std::vector<std::string> RunOnWindow(const std::string& body);
  std::vector<std::string> RunOnWindows(const std::string& caption, const std::string& body);
  QRect XClientArea() const;
  QImage Capture(const TKWinWindow& window);
  // The pixels of the X server that shows KWin's output, in the rectangle.
  QImage HostPixels(const QRect& pixels) const;
  void Input(std::vector<std::string> arguments);
  // Clicks at a point of the screen, in layout pixels; the output pixel
  // under it, counted from the window's drawing area's first.
  QPoint ClickAt(const TKWinWindow& window, QPointF click, TButton button);

  QVersionNumber FVersion;
  std::unique_ptr<TXServer> FHost;  // where KWin shows its output
  QRect FScreen;                    // its screen, in output pixels
  double FOutputScale = 1;
  // The scale has changed: the window moves and takes other sizes, more than
  // once, and is looked for afresh at each look at the drawing area.
  bool FScaleChanged = false;
  std::string FXDisplay;
  TKWinWindow FWindow;
  pid_t FBus = -1;
  pid_t FKWin = -1;
  pid_t FPointer = -1;
  int FScripts = 0;
  std::unique_ptr<TBusConnection> FConnection;
};

}  // namespace e2e
