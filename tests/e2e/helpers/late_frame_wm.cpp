// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in window manager that says nothing of its frame before it maps a
// window and states the frame one second after: a window manager that is slow
// to tell. With --answer-none it answers a request for the frame before the
// window is mapped with no frame at all, as GNOME 48 does, and still states
// the real one a second after; with --answer-none-on-map it gives that answer
// only as it maps the window, as GNOME 48 can on a busy machine. It maps
// what asks to be mapped and grants what asks to be moved or resized; it
// draws no frame.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// left, right, top, bottom
constexpr long kFrame[4] = {4, 4, 24, 4};
constexpr auto kLate = std::chrono::seconds(1);

constexpr long kNoFrame[4] = {0, 0, 0, 0};

// Says that a window manager runs, and whether it answers a request for the
// frame beforehand.
void SayItRuns(Display* display, Window root, bool answers) {
  const Window check = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom supportingCheck = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  for (const Window window : {root, check}) {
    XChangeProperty(display, window, supportingCheck, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&check), 1);
  }
  if (!answers) return;
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  XChangeProperty(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&request), 1);
}

void Grant(Display* display, const XConfigureRequestEvent& request) {
  XWindowChanges changes{
      request.x,     request.y,     request.width, request.height, request.border_width,
      request.above, request.detail};
  XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
}

void StateFrame(Display* display, Window window, const long (&frame)[4]) {
  XChangeProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<const unsigned char*>(frame), 4);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc == 2 ? argv[1] : "";
  const bool answersOnMap = mode == "--answer-none-on-map";
  const bool answersNone = mode == "--answer-none" || answersOnMap;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;
  const Window root = DefaultRootWindow(display);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
  SayItRuns(display, root, answersNone);
  XSync(display, False);
  std::vector<std::pair<Window, Clock::time_point>> unstated;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapRequest) {
        if (answersOnMap) StateFrame(display, event.xmaprequest.window, kNoFrame);
        XMapWindow(display, event.xmaprequest.window);
        unstated.emplace_back(event.xmaprequest.window, Clock::now() + kLate);
      } else if (event.type == ConfigureRequest) {
        Grant(display, event.xconfigurerequest);
      } else if (answersNone && !answersOnMap && event.type == ClientMessage &&
                 event.xclient.message_type == request) {
        StateFrame(display, event.xclient.window, kNoFrame);
      }
    }
    std::erase_if(unstated, [display](const auto& window) {
      if (Clock::now() < window.second) return false;
      StateFrame(display, window.first, kFrame);
      return true;
    });
    XFlush(display);
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 20);
  }
}
