// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/processes.h"
#include "e2e/x_server.h"
#include "e2e/x_window.h"
#include "picture/mul_div.h"

// Xlib's macros (None, Bool, Status) come last, after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts the real program on a virtual X server, bare or under a real window
// manager and at several screen scales, looks at its window and talks to it
// as a user would: with keys, the wheel and the close button.
namespace {

using namespace std::chrono_literals;
using e2e::FirstLine;
using e2e::Spawn;
using e2e::WaitForExit;

using e2e::kOuterHeight;
using e2e::kOuterLeft;
using e2e::kOuterTop;
using e2e::kOuterWidth;

// What the layout makes of a font whose text height is textHeight: the
// panel's height and the start radius, from the designed drawing area
// (0, 41) to (565, 553) scaled by textHeight over 13.
struct TScaledLayout {
  int TextHeight;
  int PanelHeight;
  int32_t StartRadius;
};

TScaledLayout LayoutFor(int textHeight) {
  const int top = picture::MulDiv(41, textHeight, 13).value();
  const int height = picture::MulDiv(553, textHeight, 13).value() - top;
  return {textHeight, top, 3 * height / 7};
}

// No window manager, openbox, or one that states its frame a second after it
// maps the window.
enum class TWindowManager { Absent, Openbox, LateFrame, NoFrameAnswered };

struct TDesktop {
  const char* Name;
  TWindowManager WindowManager;
  int DotsPerInch;
};

class ProgramTest : public testing::TestWithParam<TDesktop> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FServer.Name().empty()) << "Xvfb did not start";
    FEnvironment.Set("DISPLAY", FServer.Name());
    // Failing requests, such as reading a window that is not viewable, fail
    // alone (the server's helper set Xlib's handler so).
    FDisplay = XOpenDisplay(FServer.Name().c_str());
    ASSERT_NE(FDisplay, nullptr);
    SetDotsPerInch(GetParam().DotsPerInch);
    if (GetParam().WindowManager != TWindowManager::Absent) StartWindowManager();
    FProgram = Spawn({ORBELIN}, FEnvironment);
    FWindow = std::stoul(
        "0" + FirstLine("timeout 20 xdotool search --sync --onlyvisible --name '^Orbelin$'",
                        FEnvironment));
    ASSERT_NE(FWindow, 0u) << "the window did not show";
  }

  void TearDown() override {
    if (FProgram > 0 && WaitForExit(FProgram, 0ms) == -1) kill(FProgram, SIGKILL);
    if (FWindowManager > 0) kill(FWindowManager, SIGTERM);
    if (FWindowManager > 0) waitpid(FWindowManager, nullptr, 0);
    if (FDisplay) XCloseDisplay(FDisplay);
  }

  // As the desktop's settings do: the screen's dots per inch for fonts. The
  // test's own connection keeps the server, and so the setting, alive.
  void SetDotsPerInch(int dotsPerInch) {
    const std::string resources = "Xft.dpi:\t" + std::to_string(dotsPerInch) + "\n";
    XChangeProperty(FDisplay, DefaultRootWindow(FDisplay),
                    XInternAtom(FDisplay, "RESOURCE_MANAGER", False), XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(FDisplay, False);
  }

  // Starts the window manager and waits until it manages the screen.
  void StartWindowManager() {
    switch (GetParam().WindowManager) {
      case TWindowManager::Openbox:
        FWindowManager = Spawn({"openbox"}, FEnvironment);
        break;
      case TWindowManager::NoFrameAnswered:
        FWindowManager = Spawn({LATE_FRAME_WM, "--answer-none"}, FEnvironment);
        break;
      default:
        FWindowManager = Spawn({LATE_FRAME_WM}, FEnvironment);
    }
    const Atom check = XInternAtom(FDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    ASSERT_TRUE(e2e::WaitFor([&] {
      return !e2e::PropertyOf(FDisplay, DefaultRootWindow(FDisplay), check, XA_WINDOW, 1).empty();
    })) << "the window manager did not start";
  }

  // The window's outer bounds on the screen, frame included: x, y, width,
  // height.
  std::vector<int> OuterBounds() { return e2e::OuterBoundsOf(FDisplay, FWindow); }

  // The frame that the window manager states, when it has: left, right, top,
  // bottom.
  std::vector<long> FrameExtents() { return e2e::FrameExtentsOf(FDisplay, FWindow); }

  XWindowAttributes Attributes() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, FWindow, &attributes);
    return attributes;
  }

  // The drawing area as it shows on the screen, 0xRRGGBB per pixel.
  std::vector<uint32_t> DrawingArea() {
    const XWindowAttributes window = Attributes();
    const int height = window.height - FLayout.PanelHeight;
    XImage* image = XGetImage(FDisplay, FWindow, 0, FLayout.PanelHeight, window.width, height,
                              AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (!image) return pixels;  // not viewable, as while minimised
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < window.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }

  // What the painter draws on black for a view of the drawing area, centred
  // in it or on a pixel of it.
  std::vector<uint32_t> Expected(int32_t alfa, int32_t radius) {
    const XWindowAttributes window = Attributes();
    return ExpectedAt(window.width / 2, (window.height - FLayout.PanelHeight) / 2, alfa, radius);
  }

  std::vector<uint32_t> ExpectedAt(int32_t centerX, int32_t centerY, int32_t alfa, int32_t radius) {
    const XWindowAttributes window = Attributes();
    const int32_t width = window.width;
    const int32_t height = window.height - FLayout.PanelHeight;
    std::vector<uint32_t> pixels =
        e2e::ExpectedViewAt(width, height, centerX, centerY, alfa, radius);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  }

  // The view shown, with one rectangle of the drawing area taken from
  // another.
  std::vector<uint32_t> WithPartOf(std::vector<uint32_t> shown, const std::vector<uint32_t>& other,
                                   const XRectangle& part) {
    const int width = Attributes().width;
    for (int y = part.y; y < part.y + part.height; ++y) {
      for (int x = part.x; x < part.x + part.width; ++x)
        shown[y * width + x] = other[y * width + x];
    }
    return shown;
  }

  // Maps a window of the test's own over a rectangle of the drawing area and
  // takes it away again, as a passing window does.
  void PassOver(const XRectangle& part) {
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(FDisplay, FWindow, DefaultRootWindow(FDisplay), part.x,
                          FLayout.PanelHeight + part.y, &x, &y, &child);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(FDisplay, DefaultScreen(FDisplay));
    const Window passing = XCreateWindow(
        FDisplay, DefaultRootWindow(FDisplay), x, y, part.width, part.height, 0, CopyFromParent,
        InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(FDisplay, passing);
    XSync(FDisplay, False);
    XDestroyWindow(FDisplay, passing);
    XSync(FDisplay, False);
  }

  // Draws a white rectangle of the drawing area straight into the window, as
  // any client of the X server may.
  void DrawOver(const XRectangle& part) {
    const GC context = XCreateGC(FDisplay, FWindow, 0, nullptr);
    XSetForeground(FDisplay, context, WhitePixel(FDisplay, DefaultScreen(FDisplay)));
    XFillRectangle(FDisplay, FWindow, context, part.x, FLayout.PanelHeight + part.y, part.width,
                   part.height);
    XFreeGC(FDisplay, context);
    XSync(FDisplay, False);
  }

  // Waits until the window has its designed outer bounds, frame included: a
  // window manager's frame, stated late or at once, is fitted when it shows.
  // Each window manager here puts a frame on, so a frame of nothing is one
  // answered before the real one.
  bool HasDesignedBounds() {
    const std::vector<int> designed = {kOuterLeft, kOuterTop, kOuterWidth, kOuterHeight};
    const bool framed = GetParam().WindowManager != TWindowManager::Absent;
    const std::vector<long> noFrame = {0, 0, 0, 0};
    return e2e::WaitFor(
        [&] {
          const std::vector<long> frame = FrameExtents();
          return (!framed || (frame.size() == 4 && frame != noFrame)) && OuterBounds() == designed;
        },
        3s);
  }

  // Waits until the screen shows the start view of the layout scaled for some
  // text height, and takes that layout; false when none shows.
  bool ShowsAScaledStartView() {
    return e2e::WaitFor(
        [&] {
          for (int textHeight = 13; textHeight <= 40; ++textHeight) {
            FLayout = LayoutFor(textHeight);
            if (DrawingArea() == Expected(0, FLayout.StartRadius)) return true;
          }
          return false;
        },
        5s);
  }

  // Waits until the screen shows the expected drawing area.
  bool Shows(const std::vector<uint32_t>& expected) {
    return e2e::WaitFor([&] { return DrawingArea() == expected; }, 5s);
  }

  void xdotool(const std::string& arguments) {
    ASSERT_EQ(e2e::Run({"sh", "-c", "xdotool " + arguments}, FEnvironment), 0) << arguments;
  }

  // Only a window manager activates windows; without one, the focus is set.
  void Focus() {
    xdotool((GetParam().WindowManager == TWindowManager::Openbox ? "windowactivate --sync "
                                                                 : "windowfocus --sync ") +
            std::to_string(FWindow));
  }

  // The width and height of the window's icon.
  std::pair<long, long> IconSize() {
    const std::vector<long> size = e2e::PropertyOf(
        FDisplay, FWindow, XInternAtom(FDisplay, "_NET_WM_ICON", False), AnyPropertyType, 2);
    return size.size() == 2 ? std::pair{size[0], size[1]} : std::pair<long, long>{0, 0};
  }

  // What the close button of a window manager sends.
  void Close() {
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

  const e2e::TXServer FServer{"1280x1024x24"};
  e2e::TEnvironment FEnvironment;
  pid_t FWindowManager = -1;
  pid_t FProgram = -1;
  TScaledLayout FLayout = LayoutFor(13);
  Display* FDisplay = nullptr;
  Window FWindow = 0;
};

TEST_P(ProgramTest, ShowsTheGlobeTurnsItWithAKeyAndEndsWithExitCodeZero) {
  EXPECT_TRUE(HasDesignedBounds()) << "frame included, never scaled";
  EXPECT_EQ(IconSize(), std::make_pair(32L, 32L));
  EXPECT_EQ(FirstLine("xdotool search --class '^Orbelin$'", FEnvironment), std::to_string(FWindow))
      << "the window class that the desktop entry names";
  ASSERT_TRUE(ShowsAScaledStartView()) << "the start view, one screen pixel a picture pixel";
  if (GetParam().DotsPerInch == 96) {
    EXPECT_EQ(FLayout.TextHeight, 13) << "the designed layout";
    EXPECT_EQ(FLayout.StartRadius, 219);
  } else {
    EXPECT_GT(FLayout.TextHeight, 13) << "a larger font scales the layout";
  }
  const int32_t radius = FLayout.StartRadius;

  const std::string id = std::to_string(FWindow);
  Focus();
  xdotool("key --clearmodifiers Up");
  EXPECT_TRUE(Shows(Expected(1, radius))) << "Alfa stepped up";

  xdotool("mousemove --window " + id + " 300 300 click 4");
  EXPECT_TRUE(Shows(Expected(1, radius + 12))) << "one notch of the wheel";

  Close();
  EXPECT_EQ(WaitForExit(FProgram, 10s), 0);
}

// A left press moves the centre without a repaint: what another window
// uncovers shows the new view, the rest the old one, and a restore from
// minimised shows the new view whole.
TEST_P(ProgramTest, UncoveredPartsShowTheViewOfTheMoment) {
  // Fitted to its frame, the window lays its view out again.
  ASSERT_TRUE(HasDesignedBounds());
  ASSERT_TRUE(ShowsAScaledStartView());
  const int32_t radius = FLayout.StartRadius;
  const std::string id = std::to_string(FWindow);
  const std::vector<uint32_t> before = Expected(0, radius);
  xdotool("mousemove --window " + id + " 120 " + std::to_string(FLayout.PanelHeight + 110) +
          " click 1");
  const XRectangle passed{20, 20, 220, 200};
  PassOver(passed);
  EXPECT_TRUE(Shows(WithPartOf(before, ExpectedAt(120, 110, 0, radius), passed)))
      << "the part uncovered at the new centre, the rest as before";

  if (GetParam().WindowManager != TWindowManager::Openbox) return;
  xdotool("mousemove --window " + id + " 300 " + std::to_string(FLayout.PanelHeight + 200) +
          " click 1");
  xdotool("windowminimize --sync " + id);
  xdotool("windowactivate --sync " + id);
  EXPECT_TRUE(Shows(ExpectedAt(300, 200, 0, radius))) << "restored at the new centre";
}

// A repaint shows the whole drawing area again: what another client drew
// on it far from the globe goes too.
TEST_P(ProgramTest, ARepaintShowsTheWholeDrawingArea) {
  ASSERT_TRUE(HasDesignedBounds());
  ASSERT_TRUE(ShowsAScaledStartView());
  const int32_t radius = FLayout.StartRadius;
  const int areaHeight = Attributes().height - FLayout.PanelHeight;
  DrawOver({0, static_cast<short>(areaHeight - 8), 60, 8});
  ASSERT_NE(DrawingArea(), Expected(0, radius)) << "the bar drawn at the bottom left";
  Focus();
  xdotool("key --clearmodifiers Up");
  EXPECT_TRUE(Shows(Expected(1, radius))) << "Alfa stepped up, and the bar gone";
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ProgramTest,
    testing::Values(TDesktop{"Bare96", TWindowManager::Absent, 96},
                    TDesktop{"Bare120", TWindowManager::Absent, 120},
                    TDesktop{"Bare192", TWindowManager::Absent, 192},
                    TDesktop{"Openbox96", TWindowManager::Openbox, 96},
                    TDesktop{"Openbox120", TWindowManager::Openbox, 120},
                    TDesktop{"LateFrame96", TWindowManager::LateFrame, 96},
                    TDesktop{"NoFrameAnswered96", TWindowManager::NoFrameAnswered, 96}),
    [](const testing::TestParamInfo<TDesktop>& info) { return info.param.Name; });

}  // namespace
