// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ratio>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/desktop_session.h"
#include "e2e/processes.h"
#include "e2e/x_server.h"

// Starts the real program in a headless KWin session (kwin_wayland nested
// on an Xvfb of its own), natively on Wayland and through KWin's Xwayland,
// at output scales 1 and 2, and natively at 1.25, 1.5 and 1.75 where Qt
// gives a window a fractional device pixel ratio (from Qt 6.5), and watches
// it: KWin's scripting on the session
// bus for its windows, the Xvfb's screen for the output's pixels, and the
// fake-input protocol (or XTEST on Xwayland) for keys and presses.
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using e2e::Spawn;
using e2e::Stop;
using e2e::WaitFor;
using e2e::WaitForExit;

using e2e::kOuterHeight;
using e2e::kOuterLeft;
using e2e::kOuterTop;
using e2e::kOuterWidth;
using e2e::kPanelHeight;
using e2e::OutputPixelEdge;
using e2e::StartRadius;

// The client area of a native window, whose frame KWin never tells: the
// designed outer size, at a fractional scale the nearest size (the larger on
// a tie) that is a whole number of output pixels.
QSize NativeClientSize(double scale) {
  if (scale == 1.25 || scale == 1.75) return {572, 588};
  if (scale == 1.5) return {574, 588};
  return {e2e::kOuterWidth, e2e::kOuterHeight};
}
// Linux's input codes of keys and buttons.
constexpr int kKeyTab = 15;
constexpr int kKeyUp = 103;
constexpr int kKeyDown = 108;
constexpr int kButtonRight = 273;
const char* const kSocket = "wl-orbelin";
// The screen in layout pixels.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

struct TSession {
  const char* Name;
  bool Native;  // Qt's Wayland plugin; else xcb on KWin's Xwayland
  double Scale;
  double NewScale = 1;  // that the output changes to, where it changes
};

// What KWin knows of the program's window.
struct TWindowInfo {
  std::string ResourceClass;
  std::string DesktopFileName;
  // In the program's own pixels: the compositor's logical pixels natively,
  // the X server's through Xwayland.
  QRect Frame;              // frame included
  QRect Client;             // what the program draws
  QPointF Origin;           // the client area's top-left, exactly
  double OutputPixels = 1;  // output pixels a program pixel
};

// What the painter draws on black for a view of a drawing area.
QImage Expected(int width, int height, QPoint center, int32_t alfa, int32_t radius) {
  const std::vector<uint32_t> pixels =
      e2e::ExpectedViewAt(width, height, center.x(), center.y(), alfa, radius);
  return QImage(reinterpret_cast<const uchar*>(pixels.data()), width, height, QImage::Format_RGB32)
      .copy();
}

class KWinTest : public testing::TestWithParam<TSession> {
 protected:
  void SetUp() override {
    // A folder for each session, also when one process runs several.
    static int sessions = 0;
    FFolder = fs::path(testing::TempDir()) /
              (std::string(GetParam().Name) + "-" + std::to_string(++sessions));
    // KWin keeps what a session changes (an output's scale, Xwayland's scale)
    // in the user's settings; each session here starts from none.
    e2e::UseFoldersOfItsOwn(FFolder, FEnvironment);
    const std::string bus = "unix:path=" + (FFolder / "bus").string();
    FEnvironment.Set("DBUS_SESSION_BUS_ADDRESS", bus);
    FBus = e2e::StartBus(FFolder / "bus", {}, FEnvironment);
    ASSERT_NE(FBus, -1) << "no session bus";
    StartKWin();
    static int argc = 1;
    static char name[] = "kwin_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    FConnection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QString::fromStdString(bus), QString::fromStdString(GetParam().Name)));
    ASSERT_TRUE(WaitFor([&] {
      return FConnection->interface()->isServiceRegistered("org.kde.KWin").value();
    })) << "KWin did not take its name on the bus";
  }

  void TearDown() override {
    // Qt keeps a connection by its name; the next test's session, on a bus
    // of its own, gets a new one.
    if (FConnection) QDBusConnection::disconnectFromBus(FConnection->name());
    Stop(FProgram);
    Stop(FKWin);
    Stop(FBus);
    FHost.reset();
  }

  // KWin shows its output in a window of an X server of the session's own,
  // whose pixels are the output's: KWin 6 offers no screenshot interface when
  // it composites without a GPU. Its command line sets no scale (KWin 6
  // leaves it at 1 there), so the output is made as large as the screen in
  // the output's own pixels and then given its scale. KWin refuses to start
  // from a file with a capability inside a container; a plain copy of it
  // starts.
  void StartKWin() {
    const fs::path kwin = FFolder / "kwin_wayland";
    fs::copy_file("/usr/bin/kwin_wayland", kwin, fs::copy_options::overwrite_existing);
    FEnvironment.Set("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS", "1");
    FEnvironment.Set("KWIN_WAYLAND_NO_PERMISSION_CHECKS", "1");
    // KWin picks a free X display for its Xwayland and tells the programs
    // that it starts; the one started here writes it down.
    const fs::path display = FFolder / "display";
    const double scale = GetParam().Scale;
    FScreen =
        QRect(0, 0, OutputPixelEdge(kScreenWidth, scale), OutputPixelEdge(kScreenHeight, scale));
    const std::string width = std::to_string(FScreen.width());
    const std::string height = std::to_string(FScreen.height());
    FHost = std::make_unique<e2e::TXServer>(width + "x" + height + "x24");
    // KWin 6.7 asks the user before an X11 client sends input through its
    // Xwayland, as the tests' xdotool does; a user lets it for good in
    // KWin's settings.
    std::ofstream(FFolder / "XDG_CONFIG_HOME" / "kwinrc")
        << "[Xwayland]\nXwaylandEisNoPrompt=true\n";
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
    if (scale != 1) SetOutputScale(scale);
  }

  // Sets the output's scale as the display settings do, and waits until
  // KWin has applied it.
  void SetOutputScale(double scale) {
    ASSERT_EQ(WaitForExit(Spawn({WAYLAND_OUTPUT_SCALE, std::to_string(scale)}, FEnvironment), 10s),
              0);
    FOutputScale = scale;
  }

  void StartProgram() {
    FEnvironment.Set("DISPLAY", FXDisplay);
    FEnvironment.Set("QT_QPA_PLATFORM", GetParam().Native ? "wayland" : "xcb");
    FStarted = std::chrono::steady_clock::now();
    FProgram = Spawn({ORBELIN}, FEnvironment, FFolder / "program.log");
  }

  // Runs a KWin script on every normal window captioned "Orbelin" that has
  // a size (one that KWin has only begun to manage has none); `window` is the
  // window and print() writes to KWin's log, whose lines after the marker are
  // returned. KWin 6 lists its windows with windowList(), KWin 5 with
  // clientList().
  std::vector<std::string> RunOnWindow(const std::string& body) {
    const std::string marker = "orbelin-" + std::to_string(++FScripts);
    const fs::path script = FFolder / (marker + ".js");
    std::ofstream(script)
        << "const windows = workspace.windowList ? workspace.windowList() : "
           "workspace.clientList();\n"
        << "for (const window of windows) {\n"
        << "  if (window.caption !== \"Orbelin\" || !window.normalWindow) continue;\n"
        << "  if (window.frameGeometry.height <= 0) continue;\n"
        << "  " << body << "\n}\nprint(\"" << marker << " end\");\n";
    const auto call = [&](const char* method, const QVariantList& arguments) {
      QDBusMessage message = QDBusMessage::createMethodCall("org.kde.KWin", "/Scripting",
                                                            "org.kde.kwin.Scripting", method);
      message.setArguments(arguments);
      return FConnection->call(message);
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

  std::optional<TWindowInfo> Window() {
    const std::string marker = "orbelin-" + std::to_string(FScripts + 1);
    const std::vector<std::string> lines = RunOnWindow(
        "const f = window.frameGeometry; const c = window.bufferGeometry; print(\"" + marker +
        "\", window.resourceClass, \"[\" + window.desktopFileName + \"]\", "
        "f.x, f.y, f.width, f.height, c.x, c.y, c.width, c.height);");
    if (lines.empty()) return std::nullopt;
    std::istringstream fields(lines.front());
    TWindowInfo info;
    double x = 0, y = 0, width = 0, height = 0;
    fields >> info.ResourceClass >> info.DesktopFileName >> x >> y >> width >> height;
    const QRectF frame(x, y, width, height);
    fields >> x >> y >> width >> height;
    const QRectF buffer(x, y, width, height);
    if (GetParam().Native) {
      info.Frame = frame.toRect();
      info.Client = QRect(buffer.topLeft().toPoint(), buffer.size().toSize());
      info.Origin = buffer.topLeft();
      info.OutputPixels = FOutputScale;
      return info;
    }
    // KWin 5 lays X11 windows out in its logical pixels and enlarges them,
    // its buffer holding the frame; KWin 6 lets them scale themselves, one X
    // pixel an output pixel, its buffer holding the client alone.
    info.Client = XClientArea();
    const int xPixels = std::max(1, qRound(info.Client.width() / buffer.width()));
    info.Frame = QRectF(frame.topLeft() * xPixels, frame.size() * xPixels).toRect();
    info.Origin = info.Client.topLeft();
    info.OutputPixels = FOutputScale / xPixels;
    return info;
  }

  // Where an X11 window's client area lies, as the X server says.
  QRect XClientArea() const {
    std::istringstream fields(
        e2e::FirstLine("xdotool search --onlyvisible --name '^Orbelin$' getwindowgeometry --shell "
                       "| sed -n '2,5s/.*=//p' | tr '\\n' ' '",
                       FEnvironment));
    int x = 0, y = 0, width = 0, height = 0;
    fields >> x >> y >> width >> height;
    return QRect(x, y, width, height);
  }

  // The window's client area in the output's own pixels, read off the X
  // server on which KWin shows its output: the part of it on the screen,
  // wherever KWin has put the window (KWin 6.7 puts it flush with the
  // screen's bottom-right corner after a change of scale).
  QImage Capture(const TWindowInfo& window) {
    const double scale = window.OutputPixels;
    const QPoint topLeft(OutputPixelEdge(window.Origin.x(), scale),
                         OutputPixelEdge(window.Origin.y(), scale));
    const QRect pixels = QRect(topLeft, QSize(OutputPixelEdge(window.Client.width(), scale),
                                              OutputPixelEdge(window.Client.height(), scale))) &
                         FScreen;
    if (pixels.isEmpty()) return {};
    const std::vector<uint32_t> shown =
        FHost->Pixels(pixels.x(), pixels.y(), pixels.width(), pixels.height());
    if (shown.empty()) return {};
    return QImage(reinterpret_cast<const uchar*>(shown.data()), pixels.width(), pixels.height(),
                  QImage::Format_RGB32)
        .copy();
  }

  // The drawing area as the output shows it, in the output's pixels; null
  // when there is no picture of the window.
  QImage Area(const TWindowInfo& window) {
    const QImage client = Capture(window);
    if (client.isNull()) return {};
    const int top = OutputPixelEdge(kPanelHeight, window.OutputPixels);
    return client.copy(0, top, client.width(), client.height() - top);
  }

  // Waits until the drawing area shows the view, centred in the area or on a
  // pixel of it.
  bool Shows(const TWindowInfo& window, int32_t alfa, int32_t radius,
             std::optional<QPoint> center = std::nullopt) {
    return WaitFor([&] {
      const QImage area = Area(window);
      return !area.isNull() && IsView(area, alfa, radius, center);
    });
  }

  static bool IsView(const QImage& area, int32_t alfa, int32_t radius,
                     std::optional<QPoint> center = std::nullopt) {
    const QPoint middle(area.width() / 2, area.height() / 2);
    return area == Expected(area.width(), area.height(), center.value_or(middle), alfa, radius);
  }

  // The first picture of the drawing area that differs from the one before:
  // a repaint shows all of its result at once. A frame of KWin's larger than
  // one X request (2560 x 2048 at scale 2 is 20 MB) reaches the Xvfb in
  // parts, and a capture between them holds some of each frame: the picture
  // taken is the first that the next capture shows again.
  QImage NextArea(const TWindowInfo& window, const QImage& before) {
    QImage area;
    QImage last;
    WaitFor([&] {
      area = Area(window);
      const bool shownTwice = !area.isNull() && area != before && area == last;
      last = area;
      return shownTwice;
    });
    return area;
  }

  std::string LogOf(const char* name) {
    std::ifstream file(FFolder / name);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  void Key() {
    if (GetParam().Native) {
      Input({"key", std::to_string(kKeyUp)});
    } else {
      ASSERT_EQ(e2e::Run({"xdotool", "key", "--clearmodifiers", "Up"}, FEnvironment), 0);
    }
  }

  // Keys or a click, as the compositor's own input devices send them.
  void Input(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), WAYLAND_INPUT);
    ASSERT_EQ(WaitForExit(Spawn(arguments, FEnvironment), 10s), 0);
  }

  fs::path FFolder;
  e2e::TEnvironment FEnvironment;
  std::unique_ptr<e2e::TXServer> FHost;  // where KWin shows its output
  QRect FScreen;                         // its screen, in output pixels
  double FOutputScale = 1;
  std::string FXDisplay;
  pid_t FBus = -1;
  pid_t FKWin = -1;
  pid_t FProgram = -1;
  int FScripts = 0;
  std::chrono::steady_clock::time_point FStarted;
  std::unique_ptr<QDBusConnection> FConnection;
};

TEST_P(KWinTest, ShowsTheGlobeInScreenPixelsTakesAKeyAndClosesWithExitCodeZero) {
  const TSession& session = GetParam();
  StartProgram();
  std::optional<TWindowInfo> window;
  ASSERT_TRUE(WaitFor([&] { return (window = Window()).has_value(); }, 20s))
      << "no window captioned Orbelin; the program said: " << LogOf("program.log");
  if (session.Native) {
    EXPECT_EQ(window->DesktopFileName, "[org.orbelin.Orbelin]") << "the app id";
  } else {
    // KWin 5 writes it in lower case.
    EXPECT_EQ(QString::fromStdString(window->ResourceClass).toLower(), "orbelin")
        << "the window class";
  }
  if (session.Native) {
    // KWin draws the frame and never tells its size to the program.
    EXPECT_EQ(window->Client.size(), NativeClientSize(session.Scale)) << "the client area";
  } else {
    // KWin states its frame only once the window is mapped, and the program
    // fits itself then.
    const QRect designed(kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight);
    EXPECT_TRUE(WaitFor(
        [&] {
          if (const std::optional<TWindowInfo> now = Window()) window = now;
          return window->Frame == designed;
        },
        5s))
        << "frame included: " << window->Frame.x() << ", " << window->Frame.y() << ", "
        << window->Frame.width() << " x " << window->Frame.height();
  }

  // Through Xwayland at scale 2 KWin enlarges the X11 window's pixels, so no
  // picture pixel is one output pixel there; the window's first frame is
  // then the first capture of it.
  const int32_t radius = StartRadius(session.Scale);
  const bool onePixelEach = session.Native || session.Scale == 1;
  if (onePixelEach) {
    ASSERT_TRUE(Shows(*window, 0, radius)) << "the start view, one picture pixel a screen pixel";
  } else {
    ASSERT_TRUE(WaitFor([&] { return !Capture(*window).isNull(); }));
  }
  const double firstFrame =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStarted)
          .count();
  std::printf("%s: start to the first frame seen on the output within %.0f ms\n", session.Name,
              firstFrame);
  if (onePixelEach) {
    const auto keySent = std::chrono::steady_clock::now();
    Key();
    EXPECT_TRUE(Shows(*window, 1, radius)) << "Alfa stepped up";
    std::printf(
        "%s: a key to the next view seen on the output within %.0f ms\n", session.Name,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - keySent)
            .count());
  }
  // Qt warns of a device pixel ratio that it took too late.
  EXPECT_EQ(LogOf("program.log").find("device pixel ratio"), std::string::npos)
      << LogOf("program.log");

  RunOnWindow("window.closeWindow();");
  const int exitCode = WaitForExit(FProgram, 10s);
  EXPECT_EQ(exitCode, 0) << "the program said: " << LogOf("program.log");
  // Forgotten only once reaped: a program still running is ended by the
  // teardown.
  if (exitCode != -1) FProgram = -1;
}

// Sessions where the program is a Wayland client of KWin's own, with a
// pointer on the seat from before the program starts.
class KWinNativeTest : public KWinTest {
 protected:
  void SetUp() override {
    KWinTest::SetUp();
    FPointer = Spawn({WAYLAND_INPUT, "hold"}, FEnvironment, FFolder / "pointer.log");
    ASSERT_TRUE(WaitFor([&] { return LogOf("pointer.log") == "holding\n"; })) << "no pointer";
  }

  void TearDown() override {
    Stop(FPointer);
    KWinTest::TearDown();
  }

  // Starts the program and waits for its window to show the start view.
  std::optional<TWindowInfo> StartShowingTheStartView() {
    StartProgram();
    std::optional<TWindowInfo> window;
    if (!WaitFor([&] { return (window = Window()).has_value(); }, 20s)) return std::nullopt;
    if (!Shows(*window, 0, StartRadius(GetParam().Scale))) return std::nullopt;
    return window;
  }

  pid_t FPointer = -1;
};

// A right press centres the globe on the output pixel under the pointer, at
// scale 2 twice its place in layout pixels; a step of the radius, whose box
// moves by an output pixel at its edges, leaves nothing of the old globe.
TEST_P(KWinNativeTest, APressAndARadiusStepShowInScreenPixels) {
  const double scale = GetParam().Scale;
  const int32_t radius = StartRadius(scale);
  std::optional<TWindowInfo> window = StartShowingTheStartView();
  ASSERT_TRUE(window.has_value()) << "the start view";

  // From "Alfa:" past "Béta:" and the button to "R :".
  const QImage start = Area(*window);
  Input({"key", std::to_string(kKeyTab), std::to_string(kKeyTab), std::to_string(kKeyTab),
         std::to_string(kKeyDown)});
  const QImage stepped = NextArea(*window, start);
  EXPECT_TRUE(IsView(stepped, 0, radius - 1)) << "R stepped down, nothing of the old globe left";

  const QPoint pointer(100, 80);  // in the drawing area, in layout pixels
  ASSERT_TRUE((window = Window()).has_value()) << "where the window is now";
  const QPoint click(window->Client.x() + pointer.x(),
                     window->Client.y() + kPanelHeight + pointer.y());
  Input({"click", std::to_string(click.x()), std::to_string(click.y()),
         std::to_string(kButtonRight)});
  // The output pixel under the pointer, counted from the area's first.
  const QPointF inClient = QPointF(click) - window->Origin;
  const QPoint under(
      static_cast<int>(std::floor(inClient.x() * scale)),
      static_cast<int>(std::floor(inClient.y() * scale)) - OutputPixelEdge(kPanelHeight, scale));
  EXPECT_TRUE(IsView(NextArea(*window, stepped), 0, radius - 1, under))
      << "centred on the pixel under the pointer";
}

// The share of the view's lit pixels that have a lit pixel at most one
// pixel away in the picture: near 1 for the view drawn again through other
// pixels, low for a view laid out elsewhere.
double ShareShown(const QImage& picture, const QImage& view) {
  const auto lit = [](const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           (image.pixel(x, y) & 0xFFFFFF) != 0;
  };
  int litInView = 0;
  int shown = 0;
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      if (!lit(view, x, y)) continue;
      ++litInView;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) near = lit(picture, x + dx, y + dy);
      }
      shown += near ? 1 : 0;
    }
  }
  return litInView == 0 ? 0.0 : static_cast<double>(shown) / litInView;
}

// The output's scale changed while the window shows: the next paint lays
// the view out for the new pixels, centred in them. The output shows the
// paint resampled, not pixel for pixel: Qt 6.4 keeps the window's backing
// store at the old scale, and KWin 6.3 keeps the window's size in layout
// pixels, 573 x 587, which at 150 % is no whole number of output pixels.
class KWinScaleChangeTest : public KWinNativeTest {};

TEST_P(KWinScaleChangeTest, AChangeOfTheOutputsScaleLaysTheViewOutAgain) {
  const TSession& session = GetParam();
  const int32_t radius = StartRadius(session.Scale);
  const std::optional<TWindowInfo> window = StartShowingTheStartView();
  ASSERT_TRUE(window.has_value()) << "the start view at scale " << session.Scale;
  SetOutputScale(session.NewScale);
  Input({"key", std::to_string(kKeyUp)});
  // Frames from the middle of the change, or from before the key, show the
  // view laid out at the old scale: each is waited past.
  double share = 0;
  EXPECT_TRUE(WaitFor([&] {
    const std::optional<TWindowInfo> now = Window();
    if (!now) return false;
    const QImage area = Area(*now);
    if (area.isNull()) return false;
    const QPoint middle(area.width() / 2, area.height() / 2);
    share = ShareShown(area, Expected(area.width(), area.height(), middle, 1, radius));
    return share > 0.9;
  })) << "Alfa stepped up, the view centred in the new pixels, one output pixel a device pixel; "
         "last share "
      << share;
  std::printf("a change of scale: %.3f of the view's lit pixels shown\n", share);
}

// Qt gives a window a fractional device pixel ratio from Qt 6.5 on.
constexpr bool kFractionalRatios = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);

// Natively at the output scales people use, the fractional ones where Qt
// lets a window have them.
std::vector<TSession> NativeSessions() {
  std::vector<TSession> sessions = {{"Native1", true, 1}, {"Native2", true, 2}};
  if (kFractionalRatios) {
    sessions.insert(
        sessions.end(),
        {{"Native125", true, 1.25}, {"Native150", true, 1.5}, {"Native175", true, 1.75}});
  }
  return sessions;
}

std::vector<TSession> AllSessions() {
  std::vector<TSession> sessions = NativeSessions();
  sessions.push_back({"Xwayland1", false, 1});
  sessions.push_back({"Xwayland2", false, 2});
  return sessions;
}

std::vector<TSession> ScaleChanges() {
  std::vector<TSession> changes = {{"Native2", true, 2, 1}};
  if (kFractionalRatios) changes.push_back({"Native1to150", true, 1, 1.5});
  return changes;
}

std::string NameOf(const testing::TestParamInfo<TSession>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Sessions, KWinScaleChangeTest, testing::ValuesIn(ScaleChanges()), NameOf);
INSTANTIATE_TEST_SUITE_P(Sessions, KWinNativeTest, testing::ValuesIn(NativeSessions()), NameOf);
INSTANTIATE_TEST_SUITE_P(Sessions, KWinTest, testing::ValuesIn(AllSessions()), NameOf);

}  // namespace
