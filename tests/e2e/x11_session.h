// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/session.h"
#include "e2e/x_server.h"

struct _XDisplay;

// The program on an X server of the test's own (Xvfb), bare or under a
// window manager, at a screen's dots per inch for fonts: the X server's own
// requests for the window and its pixels, and xdotool (XTEST) for keys and
// presses.
namespace e2e {

// No window manager, openbox, or one that states its frame a second after it
// maps the window, and that answers none before, or only as it maps it.
enum class TWindowManager { Absent, Openbox, LateFrame, NoFrameAnswered, NoFrameAnsweredOnMap };

class TX11Session : public TSession {
 public:
  TX11Session(const TSessionKind& kind, TWindowManager windowManager, int dotsPerInch);
  ~TX11Session() override;

  void Start() override;
  // Waits for the window and for the start view of the layout that its
  // font's size makes, and gives the window the focus.
  void StartProgram() override;
  QImage Area() override;
  QRect OuterBounds() override;
  void Key(TKey key) override;
  QPoint Press(QPoint point, TButton button) override;
  void WheelUp(QPoint point) override;
  // Sends what a window manager's close button sends.
  void Close() override;
  QImage Screen() override;
  bool ShowsFocused(const std::string& title, const QImage& before) override;
  bool HasWindow(const std::string& title) override;
  void MinimiseAndRestore() override;
  void PassOver(const TPart& part) override;
  int32_t StartRadius() const override { return FLayout.StartRadius; }

  const TScaledLayout& Layout() const { return FLayout; }
  // The width and height of the window's icon.
  std::pair<long, long> IconSize();
  // The window, as xdotool names it, and the first that it finds by the
  // class that the desktop entry names.
  std::string WindowName() const { return std::to_string(FWindow); }
  std::string WindowsOfTheClass();
  // Draws a white part of the drawing area straight into the window, as any
  // client of the X server may.
  void DrawOver(const TPart& part);

 private:
  void SetDotsPerInch();
  void StartWindowManager();
  // Waits until the window has its designed outer bounds, frame included.
  bool HasDesignedBounds();
  bool ShowsAScaledStartView();
  void Focus();
  // The whole client area's pixels, and the drawing area's among them.
  QImage Client();
  // Presses X11's button at a point of the drawing area.
  void ClickAt(QPoint point, int button);
  // xdotool's move to a point of the drawing area.
  std::string MoveTo(QPoint point) const;
  void XDoTool(const std::string& arguments);

  const TWindowManager FWindowManagerKind;
  const int FDotsPerInch;
  std::unique_ptr<TXServer> FServer;
  pid_t FWindowManager = -1;
  TScaledLayout FLayout = LayoutFor(13, 1);
  _XDisplay* FDisplay = nullptr;
  unsigned long FWindow = 0;
};

}  // namespace e2e
