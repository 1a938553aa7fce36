#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"

// Xlib's macros (None, Bool, Status) come last, after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Starts the real program on a virtual X server, looks at its window and
// talks to it as a user would: with keys, the wheel and the close button.
namespace {

using namespace std::chrono_literals;

constexpr int kPanelHeight = 41;

pid_t Spawn(const std::vector<std::string>& command) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// The first line that a shell command prints.
std::string FirstLine(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  char line[256] = {};
  if (!fgets(line, sizeof line, pipe)) line[0] = '\0';
  pclose(pipe);
  std::string text(line);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The exit code of a process, or -1 when it has not ended within the time.
int WaitForExit(pid_t child, std::chrono::milliseconds limit) {
  for (auto waited = 0ms; waited < limit; waited += 50ms) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    FServer = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0",
                     "1280x1024x24", "-nolisten", "tcp"});
    close(pipeEnds[1]);
    char number[16] = {};
    ASSERT_GT(read(pipeEnds[0], number, sizeof number - 1), 0) << "Xvfb did not start";
    close(pipeEnds[0]);
    FDisplayName = ":" + std::to_string(std::atoi(number));
    setenv("DISPLAY", FDisplayName.c_str(), 1);
    FDisplay = XOpenDisplay(FDisplayName.c_str());
    ASSERT_NE(FDisplay, nullptr);
    FProgram = Spawn({ORBELIN});
    FWindow = std::stoul(
        "0" + FirstLine("timeout 20 xdotool search --sync --onlyvisible --name '^Orbelin$'"));
    ASSERT_NE(FWindow, 0u) << "the window did not show";
  }

  void TearDown() override {
    if (FProgram > 0 && WaitForExit(FProgram, 0ms) == -1) kill(FProgram, SIGKILL);
    if (FDisplay) XCloseDisplay(FDisplay);
    if (FServer > 0) kill(FServer, SIGTERM);
    waitpid(FServer, nullptr, 0);
  }

  XWindowAttributes Attributes() {
    XWindowAttributes attributes{};
    XGetWindowAttributes(FDisplay, FWindow, &attributes);
    return attributes;
  }

  // The drawing area as it shows on the screen, 0xRRGGBB per pixel.
  std::vector<uint32_t> DrawingArea() {
    const XWindowAttributes window = Attributes();
    const int height = window.height - kPanelHeight;
    XImage* image =
        XGetImage(FDisplay, FWindow, 0, kPanelHeight, window.width, height, AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < window.width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }

  // What the painter draws on black for a view of the drawing area.
  std::vector<uint32_t> Expected(int32_t alfa, int32_t radius) {
    const XWindowAttributes window = Attributes();
    const int32_t width = window.width;
    const int32_t height = window.height - kPanelHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000);
    globe::TRasterSurface surface(pixels, width, height);
    const picture::TBitmap empty;
    globe::PaintGlobe(surface, {.CenterX = width / 2,
                                .CenterY = height / 2,
                                .Radius = radius,
                                .Alfa = alfa,
                                .Background = empty,
                                .GridPen = {.Color = globe::clGray},
                                .OutlinePen = {.Color = globe::clNavy}});
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  }

  // Waits until the screen shows the expected drawing area.
  bool Shows(const std::vector<uint32_t>& expected) {
    for (auto waited = 0ms; waited < 5s; waited += 50ms) {
      if (DrawingArea() == expected) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
  }

  // The width and height of the window's icon.
  std::pair<long, long> IconSize() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(FDisplay, FWindow, XInternAtom(FDisplay, "_NET_WM_ICON", False), 0, 2,
                       False, AnyPropertyType, &type, &format, &count, &after, &data);
    std::pair<long, long> size{0, 0};
    if (data && count == 2) {
      const auto* values = reinterpret_cast<const long*>(data);
      size = {values[0], values[1]};
    }
    if (data) XFree(data);
    return size;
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

  pid_t FServer = -1;
  pid_t FProgram = -1;
  std::string FDisplayName;
  Display* FDisplay = nullptr;
  Window FWindow = 0;
};

TEST_F(ProgramTest, ShowsTheGlobeTurnsItWithAKeyAndEndsWithExitCodeZero) {
  const XWindowAttributes window = Attributes();
  EXPECT_EQ(window.x, 232);
  EXPECT_EQ(window.y, 113);
  EXPECT_EQ(IconSize(), std::make_pair(32L, 32L));
  EXPECT_TRUE(Shows(Expected(0, 219))) << "the start view";

  const std::string id = std::to_string(FWindow);
  xdotool("windowfocus --sync " + id);
  xdotool("key --clearmodifiers Up");
  EXPECT_TRUE(Shows(Expected(1, 219))) << "Alfa stepped up";

  xdotool("mousemove --window " + id + " 300 300 click 4");
  EXPECT_TRUE(Shows(Expected(1, 231))) << "one notch of the wheel";

  Close();
  EXPECT_EQ(WaitForExit(FProgram, 10s), 0);
}

}  // namespace
