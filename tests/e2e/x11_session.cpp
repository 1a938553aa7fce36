// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/x11_session.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <QImage>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/views.h"
#include "e2e/x_server.h"
#include "e2e/x_window.h"

// Xlib's macros (None, Bool, Status) come last, after every other header.
#include <X11/X.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {
using namespace std::chrono_literals;

namespace {

// A window's pixels; null while it is not viewable, as while minimised.
QImage PixelsOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  if (attributes.width <= 0 || attributes.height <= 0) return {};
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return {};
  QImage pixels(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      pixels.setPixel(x, y, 0xFF000000 | (XGetPixel(image, x, y) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return pixels;
}

bool IsShown(Display* display, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The first window with the caption that shows; 0 where none does.
Window ShownCaptioned(Display* display, const std::string& caption) {
  for (unsigned long window : WindowsCaptioned(display, caption)) {
    if (IsShown(display, window)) return window;
  }
  return 0;
}

}  // namespace

TX11Session::TX11Session(const TSessionKind& kind, TWindowManager windowManager, int dotsPerInch)
    : TSession(kind), FWindowManagerKind(windowManager), FDotsPerInch(dotsPerInch) {}

TX11Session::~TX11Session() {
  Stop(FProgram);
  Stop(FWindowManager);
  if (FDisplay) XCloseDisplay(FDisplay);
}

void TX11Session::Start() {
  FServer = std::make_unique<TXServer>("1280x1024x24");
  ASSERT_FALSE(FServer->Name().empty()) << "Xvfb did not start";
  FEnvironment.Set("DISPLAY", FServer->Name());
  // Failing requests, such as reading a window that is not viewable, fail
  // alone (the server's helper set Xlib's handler so).
  FDisplay = XOpenDisplay(FServer->Name().c_str());
  ASSERT_NE(FDisplay, nullptr);
  SetDotsPerInch();
  if (FWindowManagerKind != TWindowManager::Absent) StartWindowManager();
}

// As the desktop's settings do: the screen's dots per inch for fonts. The
// session's own connection keeps the server, and so the setting, alive.
void TX11Session::SetDotsPerInch() {
  const std::string resources = "Xft.dpi:\t" + std::to_string(FDotsPerInch) + "\n";
  XChangeProperty(FDisplay, DefaultRootWindow(FDisplay),
                  XInternAtom(FDisplay, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XSync(FDisplay, False);
}

// Starts the window manager and waits until it manages the screen.
void TX11Session::StartWindowManager() {
  switch (FWindowManagerKind) {
    case TWindowManager::Openbox:
      FWindowManager = Spawn({"openbox"}, FEnvironment);
      break;
    case TWindowManager::NoFrameAnswered:
      FWindowManager = Spawn({LATE_FRAME_WM, "--answer-none"}, FEnvironment);
      break;
    case TWindowManager::NoFrameAnsweredOnMap:
      FWindowManager = Spawn({LATE_FRAME_WM, "--answer-none-on-map"}, FEnvironment);
      break;
    default:
      FWindowManager = Spawn({LATE_FRAME_WM}, FEnvironment);
  }
  const Atom check = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);
  ASSERT_TRUE(WaitFor([&] {
    return !PropertyOf(FDisplay, DefaultRootWindow(FDisplay), check, XA_WINDOW, 1).empty();
  })) << "the window manager did not start";
}

void TX11Session::StartProgram() {
  SpawnProgram();
  // Asked on the session's own connection, whose failed requests fail alone:
  // xdotool's search ends at the X error of a window that goes while it
  // asks, as a window manager's do while it starts.
  ASSERT_TRUE(WaitFor([&] { return (FWindow = ShownCaptioned(FDisplay, "Orbelin")) != 0; }, 20s))
      << "the window did not show; the program said: " << ProgramLog();
  // Fitted to its frame, the window lays its view out again.
  HasDesignedBounds();
  ASSERT_TRUE(ShowsAScaledStartView())
      << "no start view of a scaled layout; the program said: " << ProgramLog();
  Focus();
}

bool TX11Session::HasDesignedBounds() {
  // A window manager's frame, stated late or at once, is fitted when it
  // shows. Each window manager here puts a frame on, so a frame of nothing
  // is one answered before the real one.
  const std::vector<int> designed = {kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight};
  const bool framed = FWindowManagerKind != TWindowManager::Absent;
  const std::vector<long> noFrame = {0, 0, 0, 0};
  return WaitFor(
      [&] {
        const std::vector<long> frame = FrameExtentsOf(FDisplay, FWindow);
        return (!framed || (frame.size() == 4 && frame != noFrame)) &&
               OuterBoundsOf(FDisplay, FWindow) == designed;
      },
      3s);
}

// Waits until the screen shows the start view of the layout scaled for some
// text height, and takes that layout; false when none shows.
bool TX11Session::ShowsAScaledStartView() {
  return WaitFor(
      [&] {
        const std::optional<TScaledLayout> shown =
            ScaledLayoutShown(Client(), 1, kDesignTextHeight);
        if (shown) FLayout = *shown;
        return shown.has_value();
      },
      5s);
}

QRect TX11Session::OuterBounds() { return RectOf(OuterBoundsOf(FDisplay, FWindow)); }

QImage TX11Session::Client() { return PixelsOf(FDisplay, FWindow); }

QImage TX11Session::Screen() { return PixelsOf(FDisplay, DefaultRootWindow(FDisplay)); }

// The X server's focus, and the window's pixels over what the screen showed
// before.
bool TX11Session::ShowsFocused(const std::string& title, const QImage& before) {
  if (!HasInputFocus(FEnvironment, title)) return false;
  const Window window = ShownCaptioned(FDisplay, title);
  return window && ShowsOtherPixels(Screen(), before,
                                    RectOf(OuterBoundsOf(FDisplay, window)) & before.rect());
}

bool TX11Session::HasWindow(const std::string& title) {
  return ShownCaptioned(FDisplay, title) != 0;
}

QImage TX11Session::Area() { return AreaBelowPanel(Client(), FLayout.PanelHeight, 1); }

void TX11Session::XDoTool(const std::string& arguments) {
  ASSERT_EQ(Run({"sh", "-c", "xdotool " + arguments}, FEnvironment), 0) << arguments;
}

// Only a window manager activates windows; without one, the focus is set.
void TX11Session::Focus() {
  XDoTool((FWindowManagerKind == TWindowManager::Openbox ? "windowactivate --sync "
                                                         : "windowfocus --sync ") +
          std::to_string(FWindow));
}

void TX11Session::Key(TKey key) { XDoTool(std::string("key --clearmodifiers ") + XKeyName(key)); }

QPoint TX11Session::Press(QPoint point, TButton button) {
  ClickAt(point, button == TButton::Left ? 1 : 3);
  return point;
}

// X11's buttons 4 and 5 are the wheel's notches up and down.
void TX11Session::WheelUp(QPoint point) {
  MoveThePointerForTheWheel([&] { XDoTool(MoveTo(point)); });
  if (testing::Test::HasFatalFailure()) return;
  XDoTool("click 4");
}

void TX11Session::ClickAt(QPoint point, int button) {
  XDoTool(MoveTo(point) + " click " + std::to_string(button));
}

std::string TX11Session::MoveTo(QPoint point) const {
  return "mousemove --window " + std::to_string(FWindow) + " " + std::to_string(point.x()) + " " +
         std::to_string(FLayout.PanelHeight + point.y());
}

void TX11Session::MinimiseAndRestore() {
  XDoTool("windowminimize --sync " + std::to_string(FWindow));
  XDoTool("windowactivate --sync " + std::to_string(FWindow));
}

void TX11Session::Close() {
  const Atom protocols = XInternAtom(FDisplay, "WM_PROTOCOLS", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = FWindow;
  event.xclient.message_type = protocols;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(FDisplay, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(FDisplay, FWindow, False, NoEventMask, &event);
  XFlush(FDisplay);
}

std::pair<long, long> TX11Session::IconSize() {
  const std::vector<long> size = PropertyOf(
      FDisplay, FWindow, XInternAtom(FDisplay, "_NET_WM_ICON", False), AnyPropertyType, 2);
  return size.size() == 2 ? std::pair{size[0], size[1]} : std::pair<long, long>{0, 0};
}

std::string TX11Session::WindowsOfTheClass() {
  return FirstLine("xdotool search --class '^Orbelin$'", FEnvironment);
}

void TX11Session::PassOver(const TPart& part) {
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), part.X,
                        FLayout.PanelHeight + part.Y, &x, &y, &child);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = WhitePixel(FDisplay, DefaultScreen(FDisplay));
  const Window passing = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), x, y, part.Width,
                                       part.Height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(FDisplay, passing);
  XSync(FDisplay, False);
  XDestroyWindow(FDisplay, passing);
  XSync(FDisplay, False);
}

void TX11Session::DrawOver(const TPart& part) {
  const GC context = XCreateGC(FDisplay, FWindow, 0, nullptr);
  XSetForeground(FDisplay, context, WhitePixel(FDisplay, DefaultScreen(FDisplay)));
  XFillRectangle(FDisplay, FWindow, context, part.X, FLayout.PanelHeight + part.Y, part.Width,
                 part.Height);
  XFreeGC(FDisplay, context);
  XSync(FDisplay, False);
}

}  // namespace e2e
