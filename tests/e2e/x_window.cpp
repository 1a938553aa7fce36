// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/x_window.h"

#include <X11/Xatom.h>
#include <X11/Xauth.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/environment.h"

namespace e2e {
namespace {

// Asks an X server where captioned windows lie, what frame is stated for them and whether they
// have the input focus. The functions that take an environment open a connection of their own,
// find the windows by a walk from the root, and close it again; the others work on a display that
// the caller keeps open. Opening also installs the error handler, which has to be there before the
// walk, since windows can vanish during it.
void AddCaptioned(Display* display, Window parent, const std::string& caption,
                  std::vector<unsigned long>& found) {
  Window root = 0;
  Window ignored = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &ignored, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (caption == name) found.push_back(children[i]);
      XFree(name);
    }
    // Goes down whether or not this window matched, as a window manager may have put the captioned
    // window inside a frame; a holder comes before what it holds.
    AddCaptioned(display, children[i], caption, found);
  }
  if (children) XFree(children);
}

// The window and the windows that hold it, up to the root.
std::vector<Window> WindowAndHolders(Display* display, Window window) {
  std::vector<Window> chain;
  // The focus can be None (0) or PointerRoot, which are no windows: the chain is then empty.
  while (window != 0 && window != PointerRoot) {
    chain.push_back(window);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    // The root is the last of the chain.
    if (window == root) break;
    window = parent;
  }
  return chain;
}

// A window can go while the tree is walked (a window manager frames a window
// again): the requests about it then fail with BadWindow, which Xlib's own
// handler would end the test for. Other errors go to that handler.
int (*gDefaultErrorHandler)(Display*, XErrorEvent*) = nullptr;

int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return gDefaultErrorHandler(display, error);
}

// Opens the display with the first cookie of the authority file, where
// there is one, as Xlib would with the file in XAUTHORITY.
Display* OpenAdmitted(const std::string& name, const std::string& authority) {
  FILE* file = authority.empty() ? nullptr : std::fopen(authority.c_str(), "rb");
  Xauth* cookie = file ? XauReadAuth(file) : nullptr;
  if (file) std::fclose(file);
  if (cookie) {
    XSetAuthorization(cookie->name, cookie->name_length, cookie->data, cookie->data_length);
  }
  Display* display = XOpenDisplay(name.c_str());
  if (cookie) {
    // The cookie is set for the whole process, not for one display; clearing it keeps it from
    // connections opened later.
    XSetAuthorization(nullptr, 0, nullptr, 0);
    XauDisposeAuth(cookie);
  }
  return display;
}

Display* OpenDisplay(const TEnvironment& clients) {
  XErrorHandler previous = XSetErrorHandler(IgnoreVanishedWindows);
  // From the second call on, the previous handler is this one; storing it would make
  // IgnoreVanishedWindows call itself without end.
  if (previous != IgnoreVanishedWindows) gDefaultErrorHandler = previous;
  return OpenAdmitted(clients.Value("DISPLAY"), clients.Value("XAUTHORITY"));
}

}  // namespace

std::vector<long> PropertyOf(Display* display, unsigned long window, unsigned long property,
                             unsigned long type, long count) {
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &format,
                         &items, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out items of format 32 as longs, which take 8 bytes each on 64-bit systems, so
    // they must not be read as 32-bit integers.
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  return values;
}

std::vector<long> FrameExtentsOf(Display* display, unsigned long window) {
  return PropertyOf(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL,
                    4);
}

std::vector<int> OuterBoundsOf(Display* display, unsigned long window) {
  XWindowAttributes client{};
  XGetWindowAttributes(display, window, &client);
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes' own x and y are relative to the parent, which may be a frame; the client's
  // origin is translated to the root instead.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  std::vector<long> frame = FrameExtentsOf(display, window);
  if (frame.size() != 4) frame = {0, 0, 0, 0};  // left, right, top, bottom
  // A client area of 400x300 at 105,130 with the frame 5, 5, 30, 5 gives 100, 100, 410, 335.
  return {x - static_cast<int>(frame[0]), y - static_cast<int>(frame[2]),
          client.width + static_cast<int>(frame[0] + frame[1]),
          client.height + static_cast<int>(frame[2] + frame[3])};
}

std::vector<unsigned long> WindowsCaptioned(Display* display, const std::string& caption) {
  std::vector<unsigned long> found;
  AddCaptioned(display, DefaultRootWindow(display), caption, found);
  return found;
}

std::vector<int> FramedWindowBounds(const TEnvironment& clients, const std::string& caption) {
  Display* display = OpenDisplay(clients);
  if (!display) return {};
  std::vector<int> bounds;
  for (const unsigned long window : WindowsCaptioned(display, caption)) {
    // Windows without a stated frame are passed over; of several framed ones, the last found
    // counts.
    if (FrameExtentsOf(display, window).size() == 4) bounds = OuterBoundsOf(display, window);
  }
  XCloseDisplay(display);
  return bounds;
}

bool HasInputFocus(const TEnvironment& clients, const std::string& caption) {
  Display* display = OpenDisplay(clients);
  if (!display) return false;
  Window focus = 0;
  int revertTo = 0;
  XGetInputFocus(display, &focus, &revertTo);
  const std::vector<unsigned long> captioned = WindowsCaptioned(display, caption);
  // Walks up from the focus, so that focus on a child window counts for the captioned window that
  // holds it.
  const std::vector<Window> holders = WindowAndHolders(display, focus);
  const bool focused = std::any_of(holders.begin(), holders.end(), [&](Window window) {
    return std::find(captioned.begin(), captioned.end(), window) != captioned.end();
  });
  XCloseDisplay(display);
  return focused;
}

}  // namespace e2e
