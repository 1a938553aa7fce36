// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ratio>
#include <string>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/desktop_session.h"
#include "e2e/processes.h"
#include "e2e/x_window.h"

// Starts the real program in a headless GNOME Shell session of its own,
// natively on Wayland and through mutter's Xwayland, and watches it as the
// desktop's own tools do: the shell's introspection for its windows, the
// shell's screenshot interface for the screen's pixels, and mutter's
// remote-desktop interface for keys and presses.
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
using e2e::StartRadius;
const char* const kSocket = "wl-orbelin";

// X keysyms and Linux's button codes, as the remote-desktop interface takes them.
constexpr uint32_t kKeyEscape = 0xff1b;
constexpr uint32_t kKeyTab = 0xff09;
constexpr uint32_t kKeyUp = 0xff52;
constexpr uint32_t kKeySpace = 0x20;
constexpr int kButtonLeft = 272;
constexpr int kButtonRight = 273;

struct TSession {
  const char* Name;
  bool Native;  // Qt's Wayland plugin; else xcb on mutter's Xwayland
  double Scale = 1;
};

// What the shell tells of a window.
struct TWindowInfo {
  QString AppId;  // the desktop file that the shell matched it with, or "window:N"
  QSize Frame;    // frame included, in layout pixels
  bool HasFocus = false;
};

// What the painter draws on black for a view of a drawing area.
QImage Expected(QSize size, QPoint center, int32_t alfa, int32_t radius) {
  const std::vector<uint32_t> pixels =
      e2e::ExpectedViewAt(size.width(), size.height(), center.x(), center.y(), alfa, radius);
  return QImage(reinterpret_cast<const uchar*>(pixels.data()), size.width(), size.height(),
                QImage::Format_RGB32)
      .copy();
}

// The largest rectangle of black pixels on the screen that is bounded by
// other pixels: the drawing area, where the view leaves its edges black, as
// at the start.
QRect LargestBlackRectangle(const QImage& screen) {
  const auto black = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < screen.width() && y < screen.height() &&
           (screen.pixel(x, y) & 0xFFFFFF) == 0;
  };
  QRect largest;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      if (!black(x, y) || black(x - 1, y) || black(x, y - 1)) continue;
      int right = x;
      while (black(right + 1, y)) ++right;
      int bottom = y;
      while (black(x, bottom + 1)) ++bottom;
      const QRect found(QPoint(x, y), QPoint(right, bottom));
      if (found.width() * found.height() > largest.width() * largest.height()) largest = found;
    }
  }
  return largest;
}

class GnomeTest : public testing::TestWithParam<TSession> {
 protected:
  void SetUp() override {
    static int sessions = 0;
    FFolder = fs::path(testing::TempDir()) /
              (std::string(GetParam().Name) + "-" + std::to_string(++sessions));
    e2e::UseFoldersOfItsOwn(FFolder, FEnvironment);
    WriteSettings();
    // The program's desktop file where the shell looks for applications, and
    // the program on the search path, as an installed package puts them.
    FEnvironment.Set("PATH",
                     fs::path(ORBELIN).parent_path().string() + ":" + FEnvironment.Value("PATH"));
    fs::create_directories(FFolder / "XDG_DATA_HOME" / "applications");
    fs::copy_file(DESKTOP_FILE,
                  FFolder / "XDG_DATA_HOME" / "applications" / fs::path(DESKTOP_FILE).filename());
    const std::string bus = "unix:path=" + (FFolder / "bus").string();
    FEnvironment.Set("DBUS_SESSION_BUS_ADDRESS", bus);
    FBus = e2e::StartBus(FFolder / "bus", FFolder / "bus.log", FEnvironment);
    ASSERT_NE(FBus, -1) << "no session bus";
    // Without a login manager there is no system bus: one of the session's
    // own stands in, on which the shell finds no logind and no systemd.
    const std::string systemBus = "unix:path=" + (FFolder / "system-bus").string();
    FEnvironment.Set("DBUS_SYSTEM_BUS_ADDRESS", systemBus);
    FSystemBus = e2e::StartBus(FFolder / "system-bus", FFolder / "system-bus.log", FEnvironment);
    ASSERT_NE(FSystemBus, -1) << "no system bus";
    StartShell();
  }

  void TearDown() override {
    if (FConnection) QDBusConnection::disconnectFromBus(FConnection->name());
    Stop(FProgram);
    Stop(FShell);
    Stop(FSystemBus);
    Stop(FBus);
  }

  // The session's settings, in a file of its own: no banners over the
  // window, no animations to wait for, no dimmed screen, a plain desktop;
  // the fractional scales offered.
  void WriteSettings() {
    const fs::path folder = FFolder / "XDG_CONFIG_HOME" / "glib-2.0" / "settings";
    fs::create_directories(folder);
    std::ofstream(folder / "keyfile")
        << "[org/gnome/desktop/notifications]\nshow-banners=false\n"
        << "[org/gnome/desktop/interface]\nenable-animations=false\nenable-hot-corners=false\n"
        << "[org/gnome/desktop/session]\nidle-delay=uint32 0\n"
        << "[org/gnome/desktop/background]\npicture-options='none'\nprimary-color='#204060'\n"
        << "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n";
    FEnvironment.Set("GSETTINGS_BACKEND", "keyfile");
  }

  // The shell takes the first free X display for its Xwayland and writes
  // its own process number in the display's lock file. It aborts where the
  // X sockets' folder is missing.
  void StartShell() {
    if (!fs::exists("/tmp/.X11-unix")) {
      fs::create_directories("/tmp/.X11-unix");
      chmod("/tmp/.X11-unix", 01777);
    }
    FEnvironment.Unset("DISPLAY");
    FEnvironment.Unset("WAYLAND_DISPLAY");
    FEnvironment.Set("XDG_SESSION_TYPE", "wayland");
    FShell = Spawn({"gnome-shell", "--headless", "--wayland", "--wayland-display", kSocket,
                    "--virtual-monitor", ScreenSize()},
                   FEnvironment, FFolder / "shell.log");
    static int argc = 1;
    static char name[] = "gnome_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    FConnection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
        QString::fromStdString(FEnvironment.Value("DBUS_SESSION_BUS_ADDRESS")),
        QString::fromStdString(FFolder.filename().string())));
    // The shell answers screenshots and lists its windows only to the
    // desktop's own tools, known by the names that they own.
    for (const char* tool : {"org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gnome"}) {
      ASSERT_EQ(FConnection->interface()->registerService(tool).value(),
                QDBusConnectionInterface::ServiceRegistered)
          << tool;
    }
    ASSERT_TRUE(WaitFor([&] { return !Screen().isNull(); }, 30s))
        << "the shell took no screenshot; it said: " << LogOf("shell.log");
    StartRemoteDesktop();
    ASSERT_TRUE(WaitFor([&] { return HasStarted(); }, 30s))
        << "the shell did not finish starting; it said: " << LogOf("shell.log");
    ASSERT_TRUE(LeaveTheOverview()) << "no overview shown and left";
    if (GetParam().Scale != 1) SetOutputScale(GetParam().Scale);
    FXDisplay = XwaylandDisplay();
    ASSERT_FALSE(FXDisplay.empty()) << "no X display of the shell's";
  }

  // Until its startup animation has ended, the shell lays a pane over the
  // screen that takes every press, and it says that it has started only
  // then. An overview left before its first layout never ends that
  // animation, and the pane stays for good.
  bool HasStarted() const {
    return LogOf("shell.log").find("GNOME Shell started at") != std::string::npos;
  }

  // The shell shows its overview once it has started, and Escape leaves it.
  bool LeaveTheOverview() {
    if (!WaitFor([&] { return InTheOverview(); }, 30s)) return false;
    return WaitFor([&] {
      if (!InTheOverview()) return true;
      Key(kKeyEscape);
      return false;
    });
  }

  bool InTheOverview() {
    const QDBusMessage reply =
        Call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
             {"org.gnome.Shell", "OverviewActive"});
    return reply.type() == QDBusMessage::ReplyMessage &&
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
  }

  // The monitor as the display settings see it: its connector and its mode,
  // the configuration's serial, and the scale that it is shown at.
  struct TMonitor {
    uint Serial = 0;
    QString Connector;
    QString Mode;
    double Scale = 0;
  };

  TMonitor Monitor() {
    const QDBusMessage reply =
        Call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
             "org.gnome.Mutter.DisplayConfig", "GetCurrentState");
    TMonitor monitor;
    if (reply.type() != QDBusMessage::ReplyMessage) return monitor;
    monitor.Serial = reply.arguments().value(0).toUInt();
    const QDBusArgument monitors = reply.arguments().value(1).value<QDBusArgument>();
    monitors.beginArray();
    monitors.beginStructure();
    QString vendor, product, serial;
    monitors.beginStructure();
    monitors >> monitor.Connector >> vendor >> product >> serial;
    monitors.endStructure();
    monitors.beginArray();
    while (!monitors.atEnd()) {
      QString mode;
      int width = 0, height = 0;
      double refresh = 0, preferredScale = 0;
      QList<double> scales;
      QVariantMap properties;
      monitors.beginStructure();
      monitors >> mode >> width >> height >> refresh >> preferredScale >> scales >> properties;
      monitors.endStructure();
      if (properties.value("is-current").toBool()) monitor.Mode = mode;
    }
    const QDBusArgument logical = reply.arguments().value(2).value<QDBusArgument>();
    int x = 0, y = 0;
    logical.beginArray();
    logical.beginStructure();
    logical >> x >> y >> monitor.Scale;
    return monitor;
  }

  // Sets the monitor's scale as the display settings do, for the session,
  // and waits until the shell shows it.
  void SetOutputScale(double scale) {
    const TMonitor monitor = Monitor();
    ASSERT_FALSE(monitor.Mode.isEmpty()) << "no monitor";
    const std::string logical = "[(0, 0, " + std::to_string(scale) + ", 0, true, [('" +
                                monitor.Connector.toStdString() + "', '" +
                                monitor.Mode.toStdString() + "', @a{sv} {})])]";
    ASSERT_EQ(
        WaitForExit(Spawn({"gdbus", "call", "--session", "--dest", "org.gnome.Mutter.DisplayConfig",
                           "--object-path", "/org/gnome/Mutter/DisplayConfig", "--method",
                           "org.gnome.Mutter.DisplayConfig.ApplyMonitorsConfig",
                           std::to_string(monitor.Serial), "1", logical, "@a{sv} {}"},
                          FEnvironment, FFolder / "display-config.log"),
                    10s),
        0)
        << LogOf("display-config.log");
    ASSERT_TRUE(WaitFor([&] { return Monitor().Scale == scale; })) << "scale " << scale;
  }

  std::string ScreenSize() const {
    const double scale = GetParam().Scale;
    return std::to_string(static_cast<int>(1280 * scale)) + "x" +
           std::to_string(static_cast<int>(1024 * scale));
  }

  std::string XwaylandDisplay() const {
    const std::string shell = std::to_string(FShell);
    for (int display = 0; display < 64; ++display) {
      std::ifstream lock("/tmp/.X" + std::to_string(display) + "-lock");
      std::string pid;
      if (lock >> pid && pid == shell) return ":" + std::to_string(display);
    }
    return {};
  }

  // The file that admits clients to the shell's Xwayland, once it exists.
  fs::path XAuthority() const {
    for (const fs::directory_entry& file : fs::directory_iterator(FFolder / "runtime")) {
      if (file.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) {
        return file.path();
      }
    }
    return {};
  }

  QDBusMessage Call(const QString& service, const QString& path, const QString& interface,
                    const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return FConnection->call(message);
  }

  // The whole screen in its own pixels, as the shell's screenshot saves it.
  QImage Screen() {
    const fs::path file = FFolder / ("screen" + std::to_string(++FShots) + ".png");
    const QDBusMessage reply = Call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                    "org.gnome.Shell.Screenshot", "Screenshot",
                                    {false, false, QString::fromStdString(file.string())});
    if (reply.type() != QDBusMessage::ReplyMessage || !reply.arguments().value(0).toBool()) {
      return {};
    }
    QImage screen =
        QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
    fs::remove(file);
    return screen;
  }

  // Keys and the pointer go through a remote-desktop session of mutter's,
  // which ends with the connection that made it.
  void StartRemoteDesktop() {
    const QDBusMessage reply =
        Call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
             "org.gnome.Mutter.RemoteDesktop", "CreateSession");
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    FRemoteDesktop = reply.arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_EQ(RemoteDesktop("Start").type(), QDBusMessage::ReplyMessage);
    // Its pointer joins the seat with its first motion: here, before any
    // client looks for one, so that no press goes where none is bound.
    MovePointer({-5000, -5000});
  }

  QDBusMessage RemoteDesktop(const QString& method, const QVariantList& arguments = {}) {
    return Call("org.gnome.Mutter.RemoteDesktop", FRemoteDesktop,
                "org.gnome.Mutter.RemoteDesktop.Session", method, arguments);
  }

  void Key(uint32_t keysym) {
    for (bool pressed : {true, false}) {
      ASSERT_EQ(RemoteDesktop("NotifyKeyboardKeysym", {keysym, pressed}).type(),
                QDBusMessage::ReplyMessage);
    }
  }

  void MovePointer(QPoint by) {
    ASSERT_EQ(RemoteDesktop("NotifyPointerMotionRelative",
                            {static_cast<double>(by.x()), static_cast<double>(by.y())})
                  .type(),
              QDBusMessage::ReplyMessage);
  }

  // A click at a point of the screen, in layout pixels: the pointer is
  // moved to the screen's top-left corner, where it stops, and from there.
  void Click(QPoint point, int button) {
    MovePointer({-5000, -5000});
    MovePointer(point);
    for (bool pressed : {true, false}) {
      ASSERT_EQ(RemoteDesktop("NotifyPointerButton", {button, pressed}).type(),
                QDBusMessage::ReplyMessage);
    }
  }

  void StartProgram() {
    const bool native = GetParam().Native;
    if (native) {
      FEnvironment.Set("WAYLAND_DISPLAY", kSocket);
      FEnvironment.Unset("DISPLAY");
    } else {
      FEnvironment.Unset("WAYLAND_DISPLAY");
      FEnvironment.Set("DISPLAY", FXDisplay);
      FEnvironment.Set("XAUTHORITY", XAuthority());
    }
    FEnvironment.Set("QT_QPA_PLATFORM", native ? "wayland" : "xcb");
    FStarted = std::chrono::steady_clock::now();
    FProgram = Spawn({ORBELIN}, FEnvironment, FFolder / "program.log");
  }

  // The shell's windows with the title; the file dialog's is Qt's "Open".
  std::vector<TWindowInfo> Windows(const QString& title) {
    const QDBusMessage reply = Call("org.gnome.Shell", "/org/gnome/Shell/Introspect",
                                    "org.gnome.Shell.Introspect", "GetWindows");
    std::vector<TWindowInfo> windows;
    if (reply.type() != QDBusMessage::ReplyMessage) return windows;
    const QDBusArgument all = reply.arguments().value(0).value<QDBusArgument>();
    all.beginMap();
    while (!all.atEnd()) {
      qulonglong id = 0;
      QVariantMap properties;
      all.beginMapEntry();
      all >> id >> properties;
      all.endMapEntry();
      if (properties.value("title").toString() != title) continue;
      windows.push_back(
          {properties.value("app-id").toString(),
           QSize(properties.value("width").toInt(), properties.value("height").toInt()),
           properties.value("has-focus").toBool()});
    }
    all.endMap();
    return windows;
  }

  std::optional<TWindowInfo> Window() {
    const std::vector<TWindowInfo> windows = Windows("Orbelin");
    if (windows.empty() || windows.front().Frame.isEmpty()) return std::nullopt;
    return windows.front();
  }

  // Waits for the window to have its designed outer size, frame included:
  // the shell states its frame once the window is mapped, and the program
  // fits itself then; at a fractional scale the program takes the nearest
  // size that is a whole number of output pixels.
  // On X11 the shell maps the window first without a frame, at the designed
  // size, and then puts its title bar on: there the wait is for the outer
  // bounds that the X server and the shell state.
  std::optional<TWindowInfo> DesignedWindow() {
    const int slack = GetParam().Scale == 1 ? 0 : 2;
    std::optional<TWindowInfo> window;
    const bool designed = WaitFor([&] {
      window = Window();
      return window && std::abs(window->Frame.width() - kOuterWidth) <= slack &&
             std::abs(window->Frame.height() - kOuterHeight) <= slack &&
             (GetParam().Native ||
              XOuterBounds() == std::vector<int>{kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight});
    });
    return designed ? window : std::nullopt;
  }

  // Whether the screen shows the X11 window with the caption where it showed
  // something else before.
  bool IsShownOver(const QImage& before, const std::string& caption) {
    const std::vector<int> bounds = e2e::FramedWindowBounds(FEnvironment, caption);
    if (bounds.size() != 4) return false;
    const QRect window(bounds[0], bounds[1], bounds[2], bounds[3]);
    const QImage screen = Screen();
    return !screen.isNull() && screen.copy(window) != before.copy(window);
  }

  // The X11 window's bounds, frame included: its client area where the X
  // server has it, and the frame that the shell states round it; empty
  // before the shell has stated one.
  std::vector<int> XOuterBounds() const { return e2e::FramedWindowBounds(FEnvironment, "Orbelin"); }

  // Waits for the window and for its drawing area to show the start view,
  // and keeps where the area is on the screen.
  bool ShowsTheStartView() {
    return WaitFor(
        [&] {
          const QImage screen = Screen();
          const QRect area = LargestBlackRectangle(screen);
          if (area.height() < 100 || !IsWhereTheXServerHasIt(area)) return false;
          FArea = area;
          return IsStartViewSeen(screen.copy(area));
        },
        30s);
  }

  // On X11 the drawing area fills the bottom of the client area, which the
  // shell frames with a title bar alone: a picture of the area from before
  // the window was fitted to its frame is elsewhere.
  bool IsWhereTheXServerHasIt(const QRect& area) const {
    if (GetParam().Native) return true;
    const std::vector<int> outer = XOuterBounds();
    return outer.size() == 4 && area.left() == outer[0] && area.width() == outer[2] &&
           area.bottom() + 1 == outer[1] + outer[3];
  }

  // Qt draws its own frame at a fractional scale on the nearest pixels,
  // which can cover the drawing area's last column and row: the area seen is
  // then the start view of an area one pixel wider or taller, or both.
  bool IsStartViewSeen(const QImage& seen) const {
    const double scale = GetParam().Scale;
    const int mayBeHidden = GetParam().Native && scale != std::floor(scale) ? 1 : 0;
    for (int wider = 0; wider <= mayBeHidden; ++wider) {
      for (int taller = 0; taller <= mayBeHidden; ++taller) {
        const QSize area = seen.size() + QSize(wider, taller);
        const QPoint middle(area.width() / 2, area.height() / 2);
        if (seen == Expected(area, middle, 0, StartRadius(scale)).copy(seen.rect())) return true;
      }
    }
    return false;
  }

  static bool IsView(const QImage& area, int32_t alfa, int32_t radius,
                     std::optional<QPoint> center = std::nullopt) {
    const QPoint middle(area.width() / 2, area.height() / 2);
    return area == Expected(area.size(), center.value_or(middle), alfa, radius);
  }

  // Waits until the drawing area shows the view.
  bool Shows(int32_t alfa, int32_t radius, std::optional<QPoint> center = std::nullopt) {
    return WaitFor([&] {
      const QImage screen = Screen();
      return !screen.isNull() && IsView(screen.copy(FArea), alfa, radius, center);
    });
  }

  // The frame around the client area, in layout pixels at scale 1: Qt's
  // title bar and borders natively, the shell's title bar alone on X11.
  QRect OuterBounds(const TWindowInfo& window) const {
    const int border = (window.Frame.width() - FArea.width()) / 2;
    return QRect(FArea.left() - border, FArea.bottom() + 1 + border - window.Frame.height(),
                 window.Frame.width(), window.Frame.height());
  }

  std::string LogOf(const char* name) const {
    std::ifstream file(FFolder / name);
    return {std::istreambuf_iterator<char>(file), {}};
  }

  void PrintSince(const char* what) const {
    std::printf(
        "%s: %s within %.0f ms\n", GetParam().Name, what,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStarted)
            .count());
  }

  fs::path FFolder;
  std::string FXDisplay;
  e2e::TEnvironment FEnvironment;
  QString FRemoteDesktop;
  QRect FArea;  // the drawing area on the screen, in its pixels
  pid_t FBus = -1;
  pid_t FSystemBus = -1;
  pid_t FShell = -1;
  pid_t FProgram = -1;
  int FShots = 0;
  std::chrono::steady_clock::time_point FStarted;
  std::unique_ptr<QDBusConnection> FConnection;
};

TEST_P(GnomeTest, ShowsTheStartViewInTheDesignedOuterSizeUnderItsName) {
  StartProgram();
  std::optional<TWindowInfo> window;
  ASSERT_TRUE(WaitFor([&] { return (window = Window()).has_value(); }, 20s))
      << "no window titled Orbelin; the program said: " << LogOf("program.log");
  ASSERT_TRUE(ShowsTheStartView()) << "the start view; the program said: " << LogOf("program.log");
  PrintSince("start to the first frame seen on the screen");
  window = DesignedWindow();
  const QSize shown = Window().value_or(TWindowInfo{}).Frame;
  const std::vector<int> x = GetParam().Native ? std::vector<int>{} : XOuterBounds();
  ASSERT_TRUE(window) << "frame included: " << shown.width() << " x " << shown.height()
                      << "; on X11 " << testing::PrintToString(x);
  ASSERT_TRUE(ShowsTheStartView()) << "the start view in the window fitted to its frame";
  // The desktop file's name, "Orbelin", in the top bar and the window list.
  EXPECT_EQ(window->AppId.toStdString(), "org.orbelin.Orbelin.desktop");
  EXPECT_EQ(LogOf("program.log").find("device pixel ratio"), std::string::npos)
      << LogOf("program.log");
}

// What a user does with the window, at scale 1, where a layout pixel is a
// screen pixel.
class GnomeUseTest : public GnomeTest {
 protected:
  void StartShowingTheStartView() {
    StartProgram();
    ASSERT_TRUE(DesignedWindow()) << "the program said: " << LogOf("program.log");
    ASSERT_TRUE(ShowsTheStartView()) << "the program said: " << LogOf("program.log");
  }
};

TEST_P(GnomeUseTest, AKeyInAlfaAndARightPressShowThePaintersNextViews) {
  StartShowingTheStartView();
  const int32_t radius = StartRadius(1);
  Key(kKeyUp);
  EXPECT_TRUE(Shows(1, radius)) << "Alfa stepped up";
  const QPoint pointer(100, 80);  // in the drawing area
  Click(FArea.topLeft() + pointer, kButtonRight);
  EXPECT_TRUE(Shows(1, radius, pointer)) << "centred on the pixel under the pointer";
}

TEST_P(GnomeUseTest, TheOpenPictureDialogOpensAndCancels) {
  StartShowingTheStartView();
  const QImage before = Screen();
  // From "Alfa:" past "Béta:" to the button, which a space presses.
  for (uint32_t key : {kKeyTab, kKeyTab, kKeySpace}) Key(key);
  // On X11 the shell counts the dialog focused once it has asked the X
  // server to focus it, and keys go where the X server has its focus; the
  // shell gives them to the dialog only once it shows the dialog's pixels.
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<TWindowInfo> dialogs = Windows("Open");
    return !dialogs.empty() && dialogs.front().HasFocus &&
           (GetParam().Native ||
            (e2e::HasInputFocus(FEnvironment, "Open") && IsShownOver(before, "Open")));
  })) << "no dialog with the keyboard's focus";
  Key(kKeyEscape);
  EXPECT_TRUE(WaitFor([&] { return Windows("Open").empty(); })) << "the dialog stayed";
  EXPECT_TRUE(Shows(0, StartRadius(1))) << "the start view, as before";
}

// The close button is the last square of the title bar: Qt's natively,
// the shell's on X11.
TEST_P(GnomeUseTest, TheTitleBarsCloseButtonEndsTheProgramWithExitCodeZero) {
  StartShowingTheStartView();
  const std::optional<TWindowInfo> window = Window();
  ASSERT_TRUE(window);
  const QRect outer = OuterBounds(*window);
  const int titleBar = FArea.top() - kPanelHeight - outer.top();
  const QPoint closeButton(outer.right() - titleBar / 2, outer.top() + titleBar / 2);
  const std::vector<int> framed = GetParam().Native ? std::vector<int>{} : XOuterBounds();
  Click(closeButton, kButtonLeft);
  // From GNOME 48 the shell's frames client for X11 windows can end at the
  // first event of a pointer that it has not met; the shell then frames the
  // window again, elsewhere, and the press finds no button there. A user
  // presses again where the button has gone.
  if (!GetParam().Native) {
    std::vector<int> now;
    bool moved = false;
    WaitFor([&] {
      if (e2e::HasEnded(FProgram)) return true;
      now = XOuterBounds();
      moved = now.size() == 4 && now != framed;
      return moved;
    });
    if (moved) Click(closeButton + QPoint(now[0] - framed[0], now[1] - framed[1]), kButtonLeft);
  }
  const int exitCode = WaitForExit(FProgram, 10s);
  EXPECT_EQ(exitCode, 0) << "the program said: " << LogOf("program.log");
  if (exitCode != -1) FProgram = -1;
}

std::vector<TSession> Sessions() { return {{"Native1", true}, {"Xwayland1", false}}; }

// Qt gives a window a fractional device pixel ratio from Qt 6.5 on.
constexpr bool kFractionalRatios = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);

std::vector<TSession> StartSessions() {
  std::vector<TSession> sessions = Sessions();
  if (kFractionalRatios) sessions.push_back({"Native150", true, 1.5});
  return sessions;
}

std::string NameOf(const testing::TestParamInfo<TSession>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Sessions, GnomeTest, testing::ValuesIn(StartSessions()), NameOf);
INSTANTIATE_TEST_SUITE_P(Sessions, GnomeUseTest, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
