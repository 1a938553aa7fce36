// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/gnome_session.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/bus_connection.h"
#include "e2e/designed_window.h"
#include "e2e/desktop_session.h"
#include "e2e/environment.h"
#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/views.h"
#include "e2e/x_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char* const kSocket = "wl-orbelin";

// X keysyms and Linux's button codes, as the remote-desktop interface takes them.
constexpr uint32_t kKeyEscape = 0xff1b;
constexpr uint32_t kKeyTab = 0xff09;
constexpr uint32_t kKeyUp = 0xff52;
constexpr uint32_t kKeyDown = 0xff54;
constexpr uint32_t kKeySpace = 0x20;
constexpr int kButtonLeft = 272;
constexpr int kButtonRight = 273;

uint32_t KeySymOf(TKey key) {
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

TGnomeSession::TGnomeSession(const TSessionKind& kind) : TSession(kind) {}

TGnomeSession::~TGnomeSession() {
  FConnection.reset();
  Stop(FProgram);
  Stop(FShell);
  Stop(FSystemBus);
  Stop(FBus);
}

void TGnomeSession::Start() {
  UseFoldersOfItsOwn(FFolder, FEnvironment);
  WriteSettings();
  // The program's desktop file where the shell looks for applications, and
  // the program on the search path, as an installed package puts them.
  FEnvironment.Set("PATH",
                   fs::path(ORBELIN).parent_path().string() + ":" + FEnvironment.Value("PATH"));
  fs::create_directories(FFolder / "XDG_DATA_HOME" / "applications");
  fs::copy_file(DESKTOP_FILE,
                FFolder / "XDG_DATA_HOME" / "applications" / fs::path(DESKTOP_FILE).filename());
  FBus = StartBus(FFolder / "bus", "DBUS_SESSION_BUS_ADDRESS", FFolder / "bus.log", FEnvironment);
  ASSERT_NE(FBus, -1) << "no session bus";
  // Without a login manager there is no system bus: one of the session's
  // own stands in, on which the shell finds no logind and no systemd.
  FSystemBus = StartBus(FFolder / "system-bus", "DBUS_SYSTEM_BUS_ADDRESS",
                        FFolder / "system-bus.log", FEnvironment);
  ASSERT_NE(FSystemBus, -1) << "no system bus";
  StartShell();
}

// The session's settings, in a file of its own: no banners over the
// window, no animations to wait for, no dimmed screen, a plain desktop;
// the fractional scales offered.
void TGnomeSession::WriteSettings() {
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
void TGnomeSession::StartShell() {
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
  FConnection = std::make_unique<TBusConnection>(FEnvironment.Value("DBUS_SESSION_BUS_ADDRESS"),
                                                 FFolder.filename().string());
  // The shell answers screenshots and lists its windows only to the
  // desktop's own tools, known by the names that they own.
  for (const char* tool : {"org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gnome"}) {
    ASSERT_EQ(FConnection->Interface()->registerService(tool).value(),
              QDBusConnectionInterface::ServiceRegistered)
        << tool;
  }
  ASSERT_TRUE(WaitFor([&] { return !Screen().isNull(); }, 30s))
      << "the shell took no screenshot; it said: " << LogOf("shell.log");
  WaitForTheXServer();
  if (testing::Test::HasFatalFailure()) return;
  StartRemoteDesktop();
  ASSERT_TRUE(WaitFor([&] { return HasStarted(); }, 30s))
      << "the shell did not finish starting; it said: " << LogOf("shell.log");
  ASSERT_TRUE(LeaveTheOverview()) << "no overview shown and left";
  if (FKind.Scale != 1) ScaleTheMonitor(FKind.Scale);
}

// Xwayland 22 (GNOME 43's, which the shell starts with itself) counts the
// seat's word of its devices as it starts, and asks the shell again until it
// has had as many as it awaits: where the seat gains a device meanwhile (the
// remote desktop's pointer and keyboard), it has had more, and asks again for
// good, taking no X11 client ever. Seen under load, where its start is slow.
// The session adds its devices only once the shell's X server takes a
// client; where the shell starts it on demand, this starts it.
void TGnomeSession::WaitForTheXServer() {
  FXDisplay = XwaylandDisplay();
  ASSERT_FALSE(FXDisplay.empty()) << "no X display of the shell's";
  ASSERT_TRUE(WaitFor([&] { return !(FXAuthority = XAuthority()).empty(); }))
      << "no X authority of the shell's";
  TEnvironment client = FEnvironment;
  client.Set("DISPLAY", FXDisplay);
  client.Set("XAUTHORITY", FXAuthority);
  pid_t probe = Spawn({"xdotool", "getdisplaygeometry"}, client, FFolder / "x-server-probe.log");
  const int exitCode = WaitForExit(probe, 30s);
  if (exitCode == -1) Stop(probe);
  ASSERT_EQ(exitCode, 0) << "the shell's X server took no client; it said: "
                         << LogOf("x-server-probe.log")
                         << "; the shell said: " << LogOf("shell.log");
}

// Until its startup animation has ended, the shell lays a pane over the
// screen that takes every press, and it says that it has started only
// then. An overview left before its first layout never ends that
// animation, and the pane stays for good.
bool TGnomeSession::HasStarted() const {
  return LogOf("shell.log").find("GNOME Shell started at") != std::string::npos;
}

// The shell shows its overview once it has started, and Escape leaves it.
bool TGnomeSession::LeaveTheOverview() {
  if (!WaitFor([&] { return InTheOverview(); }, 30s)) return false;
  return WaitFor([&] {
    if (!InTheOverview()) return true;
    KeySym(kKeyEscape);
    return false;
  });
}

bool TGnomeSession::InTheOverview() {
  const QDBusMessage reply =
      Call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Get",
           {"org.gnome.Shell", "OverviewActive"});
  return reply.type() == QDBusMessage::ReplyMessage &&
         reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// The monitor as the display settings see it: its connector and its mode,
// the configuration's serial, and the scale that it is shown at.
struct TGnomeSession::TMonitor {
  uint Serial = 0;
  QString Connector;
  QString Mode;
  double Scale = 0;
};

TGnomeSession::TMonitor TGnomeSession::Monitor() {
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
void TGnomeSession::ScaleTheMonitor(double scale) {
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

std::string TGnomeSession::ScreenSize() const {
  const double scale = FKind.Scale;
  return std::to_string(static_cast<int>(1280 * scale)) + "x" +
         std::to_string(static_cast<int>(1024 * scale));
}

std::string TGnomeSession::XwaylandDisplay() const {
  const std::string shell = std::to_string(FShell);
  for (int display = 0; display < 64; ++display) {
    std::ifstream lock("/tmp/.X" + std::to_string(display) + "-lock");
    std::string pid;
    if (lock >> pid && pid == shell) return ":" + std::to_string(display);
  }
  return {};
}

// The file that admits clients to the shell's Xwayland, once it exists.
fs::path TGnomeSession::XAuthority() const {
  for (const fs::directory_entry& file : fs::directory_iterator(FFolder / "runtime")) {
    if (file.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) {
      return file.path();
    }
  }
  return {};
}

QDBusMessage TGnomeSession::Call(const QString& service, const QString& path,
                                 const QString& interface, const QString& method,
                                 const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
  message.setArguments(arguments);
  return FConnection->Call(message);
}

// The whole screen in its own pixels, as the shell's screenshot saves it.
QImage TGnomeSession::Screen() {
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
void TGnomeSession::StartRemoteDesktop() {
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

QDBusMessage TGnomeSession::RemoteDesktop(const QString& method, const QVariantList& arguments) {
  return Call("org.gnome.Mutter.RemoteDesktop", FRemoteDesktop,
              "org.gnome.Mutter.RemoteDesktop.Session", method, arguments);
}

void TGnomeSession::KeySym(uint32_t keysym) {
  for (bool pressed : {true, false}) {
    ASSERT_EQ(RemoteDesktop("NotifyKeyboardKeysym", {keysym, pressed}).type(),
              QDBusMessage::ReplyMessage);
  }
}

void TGnomeSession::MovePointer(QPointF by) {
  ASSERT_EQ(RemoteDesktop("NotifyPointerMotionRelative", {by.x(), by.y()}).type(),
            QDBusMessage::ReplyMessage);
}

QPointF TGnomeSession::PointerPlaceOf(QPoint pixel) const {
  return QPointF(FArea.topLeft()) / FKind.Scale + IntoOutputPixel(pixel, FKind.Scale);
}

// A click at a point of the screen, in layout pixels: the pointer is
// moved to the screen's top-left corner, where it stops, and from there.
void TGnomeSession::Click(QPointF point, int button) {
  MovePointer({-5000, -5000});
  MovePointer(point);
  for (bool pressed : {true, false}) {
    ASSERT_EQ(RemoteDesktop("NotifyPointerButton", {button, pressed}).type(),
              QDBusMessage::ReplyMessage);
  }
}

void TGnomeSession::StartProgram() {
  const bool native = FKind.Native;
  if (native) {
    FEnvironment.Set("WAYLAND_DISPLAY", kSocket);
    FEnvironment.Unset("DISPLAY");
  } else {
    FEnvironment.Unset("WAYLAND_DISPLAY");
    FEnvironment.Set("DISPLAY", FXDisplay);
    FEnvironment.Set("XAUTHORITY", FXAuthority);
  }
  FEnvironment.Set("QT_QPA_PLATFORM", native ? "wayland" : "xcb");
  SpawnProgram();
  ASSERT_TRUE(WaitFor([&] { return Window().has_value(); }, 20s))
      << "no window titled Orbelin; the program " << (HasEnded(FProgram) ? "ended" : "runs")
      << " and said: " << ProgramLog() << "; the shell said: " << LogOf("shell.log");
  if (!DesignedWindow()) {
    const QSize shown = Window().value_or(TGnomeWindow{}).Frame;
    FAIL() << "frame included: " << shown.width() << " x " << shown.height() << "; on X11 "
           << testing::PrintToString(FKind.Native ? std::vector<int>{} : XOuterBounds())
           << "; the program said: " << ProgramLog();
  }
  ASSERT_TRUE(ShowsTheStartView()) << "no start view; the program said: " << ProgramLog();
}

// The shell's windows with the title; the file dialog's is Qt's "Open".
std::vector<TGnomeWindow> TGnomeSession::Windows(const QString& title) {
  const QDBusMessage reply = Call("org.gnome.Shell", "/org/gnome/Shell/Introspect",
                                  "org.gnome.Shell.Introspect", "GetWindows");
  std::vector<TGnomeWindow> windows;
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
    windows.push_back({properties.value("app-id").toString(),
                       QSize(properties.value("width").toInt(), properties.value("height").toInt()),
                       properties.value("has-focus").toBool()});
  }
  all.endMap();
  return windows;
}

std::optional<TGnomeWindow> TGnomeSession::Window() {
  const std::vector<TGnomeWindow> windows = Windows("Orbelin");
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
std::optional<TGnomeWindow> TGnomeSession::DesignedWindow() {
  const int slack = FKind.Scale == 1 ? 0 : 2;
  std::optional<TGnomeWindow> window;
  const bool designed = WaitFor([&] {
    window = Window();
    return window && std::abs(window->Frame.width() - kOuterWidth) <= slack &&
           std::abs(window->Frame.height() - kOuterHeight) <= slack &&
           (FKind.Native ||
            XOuterBounds() == std::vector<int>{kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight});
  });
  return designed ? window : std::nullopt;
}

// Whether the screen shows the X11 window with the caption where it showed
// something else before.
bool TGnomeSession::IsShownOver(const QImage& before, const std::string& caption) {
  // No screenshot where the window has no frame yet.
  const QRect window = RectOf(FramedWindowBounds(FEnvironment, caption));
  return !window.isEmpty() && ShowsOtherPixels(Screen(), before, window);
}

// The X11 window's bounds, frame included: its client area where the X
// server has it, and the frame that the shell states round it; empty
// before the shell has stated one.
std::vector<int> TGnomeSession::XOuterBounds() const {
  return FramedWindowBounds(FEnvironment, "Orbelin");
}

// Waits for the drawing area to show the start view on the screen, and
// keeps where it is: the largest black rectangle, which the start view leaves
// its edges black in. Until the start view shows, the shell may still be
// framing and placing the window.
bool TGnomeSession::ShowsTheStartView() {
  return WaitFor(
      [&] {
        const QImage screen = Screen();
        const QRect area = LargestBlackRectangle(screen);
        if (area.height() < 100 || !IsWhereTheXServerHasIt(area)) return false;
        FArea = area;
        return IsView(screen.copy(area), 0, StartRadius(), std::nullopt, FKind.Can.Covered);
      },
      30s);
}

// On X11 the drawing area fills the bottom of the client area, which the
// shell frames with a title bar alone: a picture of the area from before
// the window was fitted to its frame is elsewhere.
bool TGnomeSession::IsWhereTheXServerHasIt(const QRect& area) const {
  if (FKind.Native) return true;
  const std::vector<int> outer = XOuterBounds();
  return outer.size() == 4 && area.left() == outer[0] && area.width() == outer[2] &&
         area.bottom() + 1 == outer[1] + outer[3];
}

// The drawing area on the screen, in layout pixels.
QRectF TGnomeSession::AreaInLayoutPixels() const {
  return {QPointF(FArea.topLeft()) / FKind.Scale, QSizeF(FArea.size()) / FKind.Scale};
}

// The frame around the client area, in layout pixels: Qt's title bar and
// borders natively, the shell's title bar alone on X11.
QRectF TGnomeSession::FrameBounds(const TGnomeWindow& window) const {
  const QRectF area = AreaInLayoutPixels();
  const double border = (window.Frame.width() - area.width()) / 2;
  return {area.left() - border, area.bottom() + border - window.Frame.height(),
          static_cast<double>(window.Frame.width()), static_cast<double>(window.Frame.height())};
}

// On X11 where the X server has the window; natively where the shell shows
// it.
QRect TGnomeSession::OuterBounds() {
  if (!FKind.Native) return RectOf(XOuterBounds());
  const std::optional<TGnomeWindow> window = Window();
  return window ? QRect(FrameBounds(*window).topLeft().toPoint(), window->Frame) : QRect();
}

QImage TGnomeSession::Area() {
  if (FArea.isEmpty()) return {};
  const QImage screen = Screen();
  return screen.isNull() ? QImage() : screen.copy(FArea);
}

void TGnomeSession::Key(TKey key) { KeySym(KeySymOf(key)); }

// At scale 1, where a layout pixel is a screen pixel.
QPoint TGnomeSession::Press(QPoint point, TButton button) {
  const QPoint pixel = OutputPixelOf(point, FKind.Scale);
  Click(PointerPlaceOf(pixel), button == TButton::Left ? kButtonLeft : kButtonRight);
  return pixel;
}

// A discrete step of the remote-desktop pointer's wheel, which the shell
// sends on as a mouse's notch.
void TGnomeSession::WheelUp(QPoint point) {
  MoveThePointerForTheWheel([&] {
    MovePointer({-5000, -5000});
    MovePointer(PointerPlaceOf(OutputPixelOf(point, FKind.Scale)));
  });
  if (testing::Test::HasFatalFailure()) return;
  constexpr uint32_t kVertical = 0;
  ASSERT_EQ(RemoteDesktop("NotifyPointerAxisDiscrete", {kVertical, -1}).type(),
            QDBusMessage::ReplyMessage);
}

void TGnomeSession::Close() {
  const std::optional<TGnomeWindow> window = Window();
  ASSERT_TRUE(window);
  const QRectF outer = FrameBounds(*window);
  const double titleBar = AreaInLayoutPixels().top() - kPanelHeight - outer.top();
  const QPointF closeButton(outer.right() - titleBar / 2, outer.top() + titleBar / 2);
  const std::vector<int> framed = FKind.Native ? std::vector<int>{} : XOuterBounds();
  Click(closeButton, kButtonLeft);
  // From GNOME 48 the shell's frames client for X11 windows can end at the
  // first event of a pointer that it has not met; the shell then frames the
  // window again, elsewhere, and the press finds no button there. A user
  // presses again where the button has gone, once the shell shows it there.
  if (FKind.Native) return;
  std::vector<int> now;
  bool moved = false;
  WaitFor([&] {
    if (HasEnded(FProgram)) return true;
    now = XOuterBounds();
    moved = now.size() == 4 && now != framed;
    return moved;
  });
  if (!moved) return;
  const QPoint shift(now[0] - framed[0], now[1] - framed[1]);
  FArea.translate(shift);
  WaitFor([&] { return LargestBlackRectangle(Screen()).topLeft() == FArea.topLeft(); });
  Click(closeButton + shift, kButtonLeft);
}

// On X11 the shell counts a window focused once it has asked the X server
// to focus it, and keys go where the X server has its focus; the shell gives
// them to the window only once it shows its pixels.
bool TGnomeSession::ShowsFocused(const std::string& title, const QImage& before) {
  const std::vector<TGnomeWindow> windows = Windows(QString::fromStdString(title));
  return !windows.empty() && windows.front().HasFocus &&
         (FKind.Native || (HasInputFocus(FEnvironment, title) && IsShownOver(before, title)));
}

bool TGnomeSession::HasWindow(const std::string& title) {
  return !Windows(QString::fromStdString(title)).empty();
}

}  // namespace e2e
