// SPDX-License-Identifier: GPL-2.0-or-later
// How long a key takes to become pixels that the X server gives back, from
// outside the program: one Up key in "Alfa:" sent through XTEST, the clock
// stopped when a column of the drawing area, just beside the globe's centre
// (every parallel crosses it), reads differently.
// Interleaved in the same run with a floor client that only fills its
// maximised window with one colour and pushes it whole with MIT-SHM, timed
// the same way. Both windows are maximised; the window manager must be
// running. Usage: key_to_screen PROGRAM [ROUNDS]

#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPanelHeight = 41;  // the drawing area starts below the panel
// A radius whose globe's box covers a maximised window up to 3840 x 2160.
constexpr const char* kFillingRadius = "2300";
const char* const kFloorName = "key_to_screen floor";

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "key_to_screen: %s\n", message.c_str());
  std::exit(1);
}

double Milliseconds(TClock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The top-level client window named name, once it is viewable.
Window FindWindow(Display* display, Window under, const char* name) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    XWindowAttributes attributes;
    if (XFetchName(display, children[i], &title) && title && std::strcmp(title, name) == 0 &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    }
    if (title) XFree(title);
    if (!found) found = FindWindow(display, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

Window WaitForWindow(Display* display, const char* name) {
  const auto deadline = TClock::now() + 20s;
  while (TClock::now() < deadline) {
    if (const Window window = FindWindow(display, DefaultRootWindow(display), name)) return window;
    std::this_thread::sleep_for(20ms);
  }
  Fail(std::string("no window named ") + name);
}

void SendToWindowManager(Display* display, Window window, const char* type, long first, long second,
                         long third) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  event.xclient.data.l[2] = third;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

XWindowAttributes AttributesOf(Display* display, Window window) {
  XWindowAttributes attributes;
  XGetWindowAttributes(display, window, &attributes);
  return attributes;
}

// Maximises the window and waits until its size has held for half a second.
void Maximise(Display* display, Window window) {
  SendToWindowManager(
      display, window, "_NET_WM_STATE", 1,
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
  int width = 0, height = 0;
  auto stableSince = TClock::now();
  const auto deadline = TClock::now() + 10s;
  while (TClock::now() - stableSince < 500ms && TClock::now() < deadline) {
    const XWindowAttributes attributes = AttributesOf(display, window);
    if (attributes.width != width || attributes.height != height) {
      width = attributes.width;
      height = attributes.height;
      stableSince = TClock::now();
    }
    std::this_thread::sleep_for(20ms);
  }
}

void Activate(Display* display, Window window) {
  SendToWindowManager(display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
  const auto deadline = TClock::now() + 5s;
  while (TClock::now() < deadline) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == window) return;
    std::this_thread::sleep_for(10ms);
  }
  Fail("the window did not take the focus");
}

// Where the pixels are read back: a column of the window from its top.
struct TProbe {
  int X;
  int Top;
  int Height;
};

std::vector<uint32_t> Read(Display* display, Window window, const TProbe& probe) {
  XImage* image =
      XGetImage(display, window, probe.X, probe.Top, 1, probe.Height, AllPlanes, ZPixmap);
  if (!image) Fail("the window could not be read back");
  std::vector<uint32_t> pixels(probe.Height);
  for (int row = 0; row < probe.Height; ++row) {
    pixels[row] = static_cast<uint32_t>(XGetPixel(image, 0, row));
  }
  XDestroyImage(image);
  return pixels;
}

// Sends one key and waits until the probe's pixels change.
double KeyToPixels(Display* display, Window window, const TProbe& probe, KeySym key) {
  Activate(display, window);
  std::this_thread::sleep_for(50ms);
  const std::vector<uint32_t> before = Read(display, window, probe);
  const KeyCode code = XKeysymToKeycode(display, key);
  const auto start = TClock::now();
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
  while (Read(display, window, probe) == before) {
    if (TClock::now() - start > 2s) Fail("no change within two seconds");
  }
  return Milliseconds(TClock::now() - start);
}

void Press(Display* display, KeySym key, KeySym modifier = NoSymbol) {
  const KeyCode modifierCode = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
  if (modifierCode) XTestFakeKeyEvent(display, modifierCode, True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
  XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), False, CurrentTime);
  if (modifierCode) XTestFakeKeyEvent(display, modifierCode, False, CurrentTime);
}

// From "Alfa:", tabs to "R :", types the filling radius over its text and
// tabs back.
void TypeFillingRadius(Display* display) {
  for (int i = 0; i < 3; ++i) Press(display, XK_Tab);
  Press(display, XK_a, XK_Control_L);
  for (const char* digit = kFillingRadius; *digit; ++digit) {
    Press(display, XK_0 + (*digit - '0'));
  }
  for (int i = 0; i < 3; ++i) Press(display, XK_Tab, XK_Shift_L);
  XSync(display, False);
}

// The floor: a window that, on each key, fills a shared-memory image of its
// whole size with the next colour and puts it, then waits for the server.
[[noreturn]] void RunFloorClient() {
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) Fail("the floor client needs MIT-SHM");
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 640, 480, 0, 0, 0);
  XStoreName(display, window, kFloorName);
  XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
  XMapWindow(display, window);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  uint32_t colour = 0x202020;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == ConfigureNotify && (!image || image->width != event.xconfigure.width ||
                                          image->height != event.xconfigure.height)) {
      if (image) {
        XShmDetach(display, &segment);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
      }
      image = XShmCreateImage(display, DefaultVisual(display, screen),
                              DefaultDepth(display, screen), ZPixmap, nullptr, &segment,
                              event.xconfigure.width, event.xconfigure.height);
      segment.shmid =
          shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height,
                 IPC_CREAT | 0600);
      segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
      segment.readOnly = False;
      XShmAttach(display, &segment);
      XSync(display, False);
      shmctl(segment.shmid, IPC_RMID, nullptr);
    } else if (event.type == KeyPress && image) {
      colour ^= 0x00FFFF;
      auto* pixels = reinterpret_cast<uint32_t*>(image->data);
      std::fill_n(pixels, static_cast<size_t>(image->bytes_per_line / 4) * image->height, colour);
      XShmPutImage(display, window, gc, image, 0, 0, 0, 0, image->width, image->height, False);
      XSync(display, False);
    }
  }
}

pid_t Start(const std::vector<const char*>& command) {
  const pid_t child = fork();
  if (child == 0) {
    execv(command[0], const_cast<char* const*>(command.data()));
    _exit(127);
  }
  return child;
}

struct TSeries {
  const char* Name;
  std::vector<double> Times;

  void Print() {
    std::sort(Times.begin(), Times.end());
    std::printf("%-40s median %6.2f ms  p90 %6.2f ms  (%zu keys)\n", Name, Times[Times.size() / 2],
                Times[Times.size() * 9 / 10], Times.size());
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) Fail("usage: key_to_screen PROGRAM [ROUNDS]");
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 40;
  Display* display = XOpenDisplay(nullptr);
  if (!display) Fail("no X display");
  int ignored = 0;
  if (!XTestQueryExtension(display, &ignored, &ignored, &ignored, &ignored)) Fail("no XTEST");

  const pid_t program = Start({argv[1], nullptr});
  const pid_t floorPid = fork();
  if (floorPid == 0) RunFloorClient();
  const Window orbelin = WaitForWindow(display, "Orbelin");
  const Window floorWindow = WaitForWindow(display, kFloorName);
  Maximise(display, orbelin);
  Maximise(display, floorWindow);

  const XWindowAttributes size = AttributesOf(display, orbelin);
  const TProbe probe{size.width / 2 + 7, kPanelHeight, size.height - kPanelHeight};
  std::printf("Orbelin's window %d x %d\n", size.width, size.height);
  TSeries small{"Orbelin, start radius", {}};
  TSeries filling{"Orbelin, a globe that fills the window", {}};
  TSeries floorSeries{"floor: whole window by MIT-SHM", {}};
  for (int round = 0; round < rounds; ++round) {
    small.Times.push_back(KeyToPixels(display, orbelin, probe, XK_Up));
    floorSeries.Times.push_back(KeyToPixels(display, floorWindow, probe, XK_Up));
  }
  Activate(display, orbelin);
  TypeFillingRadius(display);
  XSync(display, False);
  std::this_thread::sleep_for(1s);
  for (int round = 0; round < rounds; ++round) {
    filling.Times.push_back(KeyToPixels(display, orbelin, probe, XK_Up));
    floorSeries.Times.push_back(KeyToPixels(display, floorWindow, probe, XK_Up));
  }
  small.Print();
  filling.Print();
  floorSeries.Print();

  kill(program, SIGTERM);
  kill(floorPid, SIGTERM);
  waitpid(program, nullptr, 0);
  waitpid(floorPid, nullptr, 0);
  return 0;
}
