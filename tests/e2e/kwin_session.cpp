// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/kwin_session.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVersionNumber>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/bus_connection.h"
#include "e2e/designed_window.h"
#include "e2e/desktop_session.h"
#include "e2e/environment.h"
#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/views.h"
#include "e2e/x_server.h"
#include "e2e/x_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Linux's input codes of keys and buttons.
constexpr int kKeyTab = 15;
constexpr int kKeySpace = 57;
constexpr int kKeyEscape = 1;
constexpr int kKeyUp = 103;
constexpr int kKeyDown = 108;
constexpr int kButtonLeft = 272;
constexpr int kButtonRight = 273;
const char* const kSocket = "wl-orbelin";
// The screen in layout pixels.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

int CodeOf(TKey key) {
  switch (key) {
    case TKey::Up:
      return kKeyUp;
    case TKey::Down:
      return kKeyDown;
    case TKey::Tab:
      return kKeyTab;
    case TKey::Space:
      return kKeySpace;
    case TKey::Escape:
      return kKeyEscape;
  }
  return 0;
}

}  // namespace

TKWinSession::TKWinSession(const TSessionKind& kind) : TSession(kind) {}

TKWinSession::~TKWinSession() {
  FConnection.reset();
  Stop(FProgram);
  Stop(FPointer);
  Stop(FKWin);
  Stop(FBus);
}

void TKWinSession::Start() {
  // KWin keeps what a session changes (an output's scale, Xwayland's scale)
  // in the user's settings; each session here starts from none.
  UseFoldersOfItsOwn(FFolder, FEnvironment);
  FBus = StartBus(FFolder / "bus", "DBUS_SESSION_BUS_ADDRESS", {}, FEnvironment);
  ASSERT_NE(FBus, -1) << "no session bus";
  StartKWin();
  if (testing::Test::HasFatalFailure()) return;
  FConnection = std::make_unique<TBusConnection>(FEnvironment.Value("DBUS_SESSION_BUS_ADDRESS"),
                                                 FFolder.filename().string());
  ASSERT_TRUE(WaitFor([&] {
    return FConnection->Interface()->isServiceRegistered("org.kde.KWin").value();
  })) << "KWin did not take its name on the bus";
  if (FKind.Native) HoldAPointer();
}

// KWin shows its output in a window of an X server of the session's own,
// whose pixels are the output's: KWin 6 offers no screenshot interface when
// it composites without a GPU. Its command line sets no scale (KWin 6 leaves
// it at 1 there), so the output is made as large as the screen in the
// output's own pixels and then given its scale. KWin refuses to start from a
// file with a capability inside a container; a plain copy of it starts.
void TKWinSession::StartKWin() {
  const fs::path kwin = FFolder / "kwin_wayland";
  fs::copy_file("/usr/bin/kwin_wayland", kwin, fs::copy_options::overwrite_existing);
  // "kwin 6.3.6"
  FVersion = QVersionNumber::fromString(
      QString::fromStdString(FirstLine(kwin.string() + " --version", FEnvironment))
          .section(' ', 1));
  FEnvironment.Set("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
  FEnvironment.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
  // KWin picks a free X display for its Xwayland and tells the programs that
  // it starts; the one started here writes it down.
  const fs::path display = FFolder / "display";
  const double scale = FKind.Scale;
  FScreen =
      QRect(0, 0, OutputPixelEdge(kScreenWidth, scale), OutputPixelEdge(kScreenHeight, scale));
  const std::string width = std::to_string(FScreen.width());
  const std::string height = std::to_string(FScreen.height());
  FHost = std::make_unique<TXServer>(width + "x" + height + "x24");
  // KWin 6.7 asks the user before an X11 client sends input through its
  // Xwayland, as the tests' xdotool does; a user lets it for good in KWin's
  // settings.
  std::ofstream(FFolder / "XDG_CONFIG_HOME" / "kwinrc") << "[Xwayland]\nXwaylandEisNoPrompt=true\n";
  ASSERT_FALSE(FHost->Name().empty()) << "Xvfb did not start";
  FKWin = Spawn({kwin.string(), "--x11-display", FHost->Name(), "--width", width, "--height",
                 height, "--socket", kSocket, "--xwayland",
                 "sh -c 'printf %s \"$DISPLAY\" > " + display.string() + "'"},
                FEnvironment, FFolder / "kwin.log");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(FFolder / "runtime" / kSocket); }))
      << "KWin did not open its Wayland socket";
  FEnvironment.Set("WAYLAND_DISPLAY", kSocket);
  ASSERT_TRUE(WaitFor([&] { return !LogOf("display").empty(); })) << "no Xwayland display";
  FXDisplay = LogOf("display");
  if (scale != 1) ApplyOutputScale(scale);
}

// A pointer on the seat from before the program starts, so that the
// program's first press finds one bound.
void TKWinSession::HoldAPointer() {
  FPointer = Spawn({WAYLAND_INPUT, "hold"}, FEnvironment, FFolder / "pointer.log");
  ASSERT_TRUE(WaitFor([&] { return LogOf("pointer.log") == "holding\n"; })) << "no pointer";
}

void TKWinSession::ApplyOutputScale(double scale) {
  ASSERT_EQ(WaitForExit(Spawn({WAYLAND_OUTPUT_SCALE, std::to_string(scale)}, FEnvironment), 10s),
            0);
  FOutputScale = scale;
}

void TKWinSession::SetOutputScale(double scale) {
  ApplyOutputScale(scale);
  FScaleChanged = true;
}

void TKWinSession::StartProgram() {
  FEnvironment.Set("DISPLAY", FXDisplay);
  FEnvironment.Set("QT_QPA_PLATFORM", FKind.Native ? "wayland" : "xcb");
  SpawnProgram();
  std::optional<TKWinWindow> window;
  ASSERT_TRUE(WaitFor([&] { return (window = Window()).has_value(); }, 20s))
      << "no window captioned Orbelin; the program said: " << ProgramLog();
  // Through Xwayland KWin states its frame only once the window is mapped,
  // and the program fits itself then, which moves its client area.
  const QRect designed(kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight);
  if (!FKind.Native) WaitFor([&] { return Window().value_or(FWindow).Frame == designed; }, 5s);
}

std::vector<std::string> TKWinSession::RunOnWindow(const std::string& body) {
  return RunOnWindows("Orbelin", body);
}

// Runs a KWin script on every normal window or dialog with the caption that
// has a size (one that KWin has only begun to manage has none); `window` is
// the window and print(marker, ...) writes to KWin's log, whose lines after
// the marker are returned. KWin 6 lists its windows with windowList(), KWin
// 5 with clientList().
std::vector<std::string> TKWinSession::RunOnWindows(const std::string& caption,
                                                    const std::string& body) {
  const std::string marker = "orbelin-" + std::to_string(++FScripts);
  const fs::path script = FFolder / (marker + ".js");
  std::ofstream(script) << "const marker = \"" << marker << "\";\n"
                        << "const windows = workspace.windowList ? workspace.windowList() : "
                           "workspace.clientList();\n"
                        << "for (const window of windows) {\n"
                        << "  if (window.caption !== \"" << caption
                        << "\" || !(window.normalWindow || window.dialog)) continue;\n"
                        << "  if (window.frameGeometry.height <= 0) continue;\n"
                        << "  " << body << "\n}\nprint(marker, \"end\");\n";
  const auto call = [&](const char* method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                          "org.kde.kwin.Scripting", method);
    message.setArguments(arguments);
    return FConnection->Call(message);
  };
  call("loadScript", {QString::fromStdString(script.string()), QString::fromStdString(marker)});
  call("start", {});
  std::vector<std::string> lines;
  WaitFor([&] {
    lines.clear();
    std::ifstream log(FFolder / "kwin.log");
    bool ended = false;
    for (std::string line; std::getline(log, line);) {
      if (line.find(marker + " ") == std::string::npos) continue;
      if (line.find(marker + " end") != std::string::npos) {
        ended = true;
      } else {
        lines.push_back(line.substr(line.find(marker + " ") + marker.size() + 1));
      }
    }
    return ended;
  });
  call("unloadScript", {QString::fromStdString(marker)});
  return lines;
}

std::optional<TKWinWindow> TKWinSession::Window() {
  const std::vector<std::string> lines = RunOnWindow(
      "const f = window.frameGeometry; const c = window.bufferGeometry; print(marker, "
      "window.resourceClass, \"[\" + window.desktopFileName + \"]\", "
      "f.x, f.y, f.width, f.height, c.x, c.y, c.width, c.height);");
  if (lines.empty()) return std::nullopt;
  std::istringstream fields(lines.front());
  TKWinWindow info;
  double x = 0, y = 0, width = 0, height = 0;
  fields >> info.ResourceClass >> info.DesktopFileName >> x >> y >> width >> height;
  const QRectF frame(x, y, width, height);
  fields >> x >> y >> width >> height;
  const QRectF buffer(x, y, width, height);
  if (FKind.Native) {
    info.Frame = frame.toRect();
    info.Client = QRect(buffer.topLeft().toPoint(), buffer.size().toSize());
    info.Origin = buffer.topLeft();
    info.OutputPixels = FOutputScale;
  } else {
    // KWin 5 lays X11 windows out in its logical pixels and enlarges them,
    // its buffer holding the frame; KWin 6 lets them scale themselves, one X
    // pixel an output pixel, its buffer holding the client alone.
    info.Client = XClientArea();
    const int xPixels = std::max(1, qRound(info.Client.width() / buffer.width()));
    info.Frame = QRectF(frame.topLeft() * xPixels, frame.size() * xPixels).toRect();
    info.Origin = info.Client.topLeft();
    info.OutputPixels = FOutputScale / xPixels;
  }
  FWindow = info;
  return info;
}

// Where an X11 window's client area lies, as the X server says.
QRect TKWinSession::XClientArea() const {
  std::istringstream fields(
      FirstLine("xdotool search --onlyvisible --name '^Orbelin$' getwindowgeometry --shell "
                "| sed -n '2,5s/.*=//p' | tr '\\n' ' '",
                FEnvironment));
  int x = 0, y = 0, width = 0, height = 0;
  fields >> x >> y >> width >> height;
  return QRect(x, y, width, height);
}

// The window's client area in the output's own pixels, read off the X server
// on which KWin shows its output: the part of it on the screen, wherever KWin
// has put the window (KWin 6.7 puts it flush with the screen's bottom-right
// corner after a change of scale).
QImage TKWinSession::Capture(const TKWinWindow& window) {
  const double scale = window.OutputPixels;
  const QPoint topLeft(OutputPixelEdge(window.Origin.x(), scale),
                       OutputPixelEdge(window.Origin.y(), scale));
  const QRect pixels = QRect(topLeft, QSize(OutputPixelEdge(window.Client.width(), scale),
                                            OutputPixelEdge(window.Client.height(), scale))) &
                       FScreen;
  return HostPixels(pixels);
}

QImage TKWinSession::HostPixels(const QRect& pixels) const {
  if (pixels.isEmpty()) return {};
  const std::vector<uint32_t> shown =
      FHost->Pixels(pixels.x(), pixels.y(), pixels.width(), pixels.height());
  if (shown.empty()) return {};
  return QImage(reinterpret_cast<const uchar*>(shown.data()), pixels.width(), pixels.height(),
                QImage::Format_RGB32)
      .copy();
}

QImage TKWinSession::Area() {
  if (FScaleChanged && !Window()) return {};
  return AreaBelowPanel(Capture(FWindow), kPanelHeight, FWindow.OutputPixels);
}

QRect TKWinSession::OuterBounds() {
  const std::optional<TKWinWindow> window = Window();
  if (!window) return {};
  return FKind.Native ? window->Client : window->Frame;
}

QImage TKWinSession::Client() { return Capture(FWindow); }

QImage TKWinSession::PanelsLastRow() {
  const QImage client = Capture(FWindow);
  if (client.isNull()) return {};
  return client.copy(0, OutputPixelEdge(kPanelHeight, FWindow.OutputPixels) - 1, client.width(), 1);
}

// A repaint shows all of its result at once. A frame of KWin's larger than
// one X request (2560 x 2048 at scale 2 is 20 MB) reaches the Xvfb in parts,
// and a capture between them holds some of each frame.
QImage TKWinSession::NextArea(const QImage& before) {
  QImage area;
  QImage last;
  WaitFor([&] {
    area = Area();
    const bool shownTwice = !area.isNull() && area != before && area == last;
    last = area;
    return shownTwice;
  });
  return area;
}

void TKWinSession::Key(TKey key) {
  if (FKind.Native) {
    Keys({CodeOf(key)});
  } else {
    ASSERT_EQ(Run({"xdotool", "key", "--clearmodifiers", XKeyName(key)}, FEnvironment), 0);
  }
}

void TKWinSession::Keys(const std::vector<int>& codes) {
  std::vector<std::string> arguments = {"key"};
  for (int code : codes) arguments.push_back(std::to_string(code));
  Input(arguments);
}

std::optional<TKWinWindow> TKWinSession::WindowNow(const char* toDo) {
  std::optional<TKWinWindow> window = Window();
  if (!window) ADD_FAILURE() << "no window to " << toDo;
  return window;
}

// A press a quarter of an output pixel into the one that the point falls
// in, from the window's exact origin, which is no whole layout pixel at a
// fractional scale: clear of the pixel's edges, which Wayland's 256ths of a
// layout pixel miss there, and where KWin 5's whole layout pixels round to
// the point at scales 1 and 2.
QPoint TKWinSession::Press(QPoint point, TButton button) {
  const std::optional<TKWinWindow> window = WindowNow("press in");
  if (!window) return {};
  const double scale = window->OutputPixels;
  const QPoint pixel = OutputPixelOf(QPoint(point.x(), kPanelHeight + point.y()), scale);
  return ClickAt(*window, window->Origin + IntoOutputPixel(pixel, scale), button);
}

QPoint TKWinSession::PressAt(QPointF inClient, TButton button) {
  const std::optional<TKWinWindow> window = WindowNow("press in");
  if (!window) return {};
  return ClickAt(*window, window->Origin + inClient, button);
}

QPoint TKWinSession::ClickAt(const TKWinWindow& window, QPointF click, TButton button) {
  Input({"click", std::to_string(click.x()), std::to_string(click.y()),
         std::to_string(button == TButton::Left ? kButtonLeft : kButtonRight)});
  const double scale = window.OutputPixels;
  return OutputPixelOf(click - window.Origin, scale) -
         QPoint(0, OutputPixelEdge(kPanelHeight, scale));
}

void TKWinSession::ResizeClient(QSize size) {
  RunOnWindow(
      "const f = window.frameGeometry; const c = window.bufferGeometry; "
      "window.frameGeometry = {x: f.x, y: f.y, width: f.width + " +
      std::to_string(size.width()) + " - c.width, height: f.height + " +
      std::to_string(size.height()) + " - c.height};");
  WaitForANewSize("the window kept its size");
}

void TKWinSession::Maximise(bool maximised) {
  const std::string both = maximised ? "true" : "false";
  RunOnWindow("window.setMaximize(" + both + ", " + both + ");");
  WaitForANewSize(maximised ? "not maximised" : "not restored");
}

void TKWinSession::WaitForANewSize(const char* failure) {
  const QSize before = FWindow.Client.size();
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<TKWinWindow> window = Window();
    return window && window->Client.size() != before;
  })) << failure;
}

QImage TKWinSession::Screen() { return HostPixels(FScreen); }

// Where KWin shows the active window with the title, in output pixels, and
// whether the output shows something else there now than before.
bool TKWinSession::ShowsFocused(const std::string& title, const QImage& before) {
  const std::vector<std::string> lines =
      RunOnWindows(title,
                   "const f = window.frameGeometry; if (window.active) print(marker, f.x, f.y, "
                   "f.width, f.height);");
  if (lines.empty()) return false;
  if (!FKind.Native && !HasInputFocus(FEnvironment, title)) return false;
  std::istringstream fields(lines.front());
  double x = 0, y = 0, width = 0, height = 0;
  fields >> x >> y >> width >> height;
  const QRect shown =
      QRectF(x * FOutputScale, y * FOutputScale, width * FOutputScale, height * FOutputScale)
          .toAlignedRect() &
      FScreen;
  return ShowsOtherPixels(Screen(), before, shown);
}

bool TKWinSession::HasWindow(const std::string& title) {
  return !RunOnWindows(title, "print(marker, \"shown\");").empty();
}

QRect TKWinSession::ScreenBounds() const { return {0, 0, kScreenWidth, kScreenHeight}; }

// KWin shows its output in a window of the session's X server and takes the
// pointer there as a mouse's: X11's button 4 is a notch of its wheel up.
void TKWinSession::WheelUp(QPoint point) {
  const std::optional<TKWinWindow> window = WindowNow("turn the wheel over");
  if (!window) return;
  const QPointF at =
      (window->Origin + QPointF(point.x(), kPanelHeight + point.y()) + QPointF(0.5, 0.5)) *
      window->OutputPixels;
  TEnvironment host = FEnvironment;
  host.Set("DISPLAY", FHost->Name());
  MoveThePointerForTheWheel([&] {
    ASSERT_EQ(Run({"xdotool", "mousemove", std::to_string(static_cast<int>(at.x())),
                   std::to_string(static_cast<int>(at.y()))},
                  host),
              0);
  });
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(Run({"xdotool", "click", "4"}, host), 0);
}

void TKWinSession::Close() { RunOnWindow("window.closeWindow();"); }

// Keys or a click, as the compositor's own input devices send them.
void TKWinSession::Input(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), WAYLAND_INPUT);
  ASSERT_EQ(WaitForExit(Spawn(arguments, FEnvironment), 10s), 0);
}

}  // namespace e2e
