// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/bus_connection.h"
#include "e2e/environment.h"
#include "e2e/session.h"

// A headless GNOME Shell session of the test's own, with the program natively
// on Wayland or through mutter's Xwayland, watched as the desktop's own tools
// watch it: the shell's introspection for its windows, the shell's screenshot
// interface for the screen's pixels, and mutter's remote-desktop interface
// for keys and presses.
namespace e2e {

// What the shell tells of a window.
struct TGnomeWindow {
  QString AppId;  // the desktop file that the shell matched it with, or "window:N"
  QSize Frame;    // frame included, in layout pixels
  bool HasFocus = false;
};

class TGnomeSession : public TSession {
 public:
  explicit TGnomeSession(const TSessionKind& kind);
  ~TGnomeSession() override;

  void Start() override;
  // Waits for the window's designed outer size and for its drawing area to
  // show the start view.
  void StartProgram() override;
  QImage Area() override;
  QRect OuterBounds() override;
  void Key(TKey key) override;
  QPoint Press(QPoint point, TButton button) override;
  void WheelUp(QPoint point) override;
  // Presses the title bar's close button: Qt's natively, the shell's on X11.
  void Close() override;

  // The whole screen in its own pixels, as the shell's screenshot saves it.
  QImage Screen() override;
  // The shell's focus; on X11 once the X server has its focus there too and
  // the shell shows the window over what the screen showed before.
  bool ShowsFocused(const std::string& title, const QImage& before) override;
  bool HasWindow(const std::string& title) override;

  // The shell's windows with the title.
  std::vector<TGnomeWindow> Windows(const QString& title);
  std::optional<TGnomeWindow> Window();

 private:
  void WriteSettings();
  void StartShell();
  void WaitForTheXServer();
  bool HasStarted() const;
  bool LeaveTheOverview();
  bool InTheOverview();
  void ScaleTheMonitor(double scale);
  std::string ScreenSize() const;
  std::string XwaylandDisplay() const;
  std::filesystem::path XAuthority() const;
  QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QVariantList& arguments = {});
  void StartRemoteDesktop();
  QDBusMessage RemoteDesktop(const QString& method, const QVariantList& arguments = {});
  void KeySym(uint32_t keysym);
  void MovePointer(QPointF by);
  void Click(QPointF point, int button);
  // Where the pointer goes for an output pixel of the drawing area: a
  // quarter of the pixel into it, in the screen's layout pixels.
  QPointF PointerPlaceOf(QPoint pixel) const;
  std::optional<TGnomeWindow> DesignedWindow();
  bool IsShownOver(const QImage& before, const std::string& caption);
  std::vector<int> XOuterBounds() const;
  bool ShowsTheStartView();
  bool IsWhereTheXServerHasIt(const QRect& area) const;
  QRectF AreaInLayoutPixels() const;
  QRectF FrameBounds(const TGnomeWindow& window) const;

  struct TMonitor;
  TMonitor Monitor();

  std::string FXDisplay;
  std::filesystem::path FXAuthority;  // the file that admits clients to it
  QString FRemoteDesktop;
  QRect FArea;  // the drawing area on the screen, in its pixels
  pid_t FBus = -1;
  pid_t FSystemBus = -1;
  pid_t FShell = -1;
  int FShots = 0;
  std::unique_ptr<TBusConnection> FConnection;
};

}  // namespace e2e
