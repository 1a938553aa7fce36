// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/frame_extents.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xproto.h>

// Xlib's macros (None, Bool, Status) come last, after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui {
namespace {

// How long a window manager that says it answers may take to answer.
constexpr int kAnswerMs = 500;

// Up to count 32-bit items of a window's property; none when it is missing
// or of another type.
std::vector<long> Property(Display* display, Window window, const char* name, Atom type,
                           long count) {
  // A 32-bit property comes back from Xlib as an array of long, even where long has 64 bits, so
  // the items are read as long and not as int32_t. A property of another type gives Success with
  // no items, and a missing one gives format 0; both end as an empty vector.
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False, type,
                         &actualType, &format, &items, &after, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  // Xlib allocates the buffer and the caller frees it, also when the format was not 32 and nothing
  // was copied.
  if (data) XFree(data);
  return values;
}

bool Supports(Display* display, Atom request) {
  // The list is read from the root window on each call, so a window manager started later is seen.
  // Atoms past the first 4096 would not be found.
  const std::vector<long> supported =
      Property(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), static_cast<long>(request)) !=
         supported.end();
}

// The property's order differs from that of QMargins, which takes left, top, right, bottom: items
// 1, 1, 24, 4 give QMargins(1, 24, 1, 4). Fewer than four items count as no answer.
std::optional<QMargins> FrameExtents(Display* display, Window window) {
  const std::vector<long> extents = Property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
  if (extents.size() != 4) return std::nullopt;
  // left, right, top, bottom
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                  static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}

// The message goes to the root window, where the window manager listens through the substructure
// masks; xclient.window names the window that it is about.
void SendRequest(Display* display, Window window, Atom request) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // XSendEvent only queues the message in Xlib's buffer; the flush sends it out now.
  XFlush(display);
}

// Qt's own connection to the X server; none on other platforms.
Display* X11Display() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != "xcb" || !x11) return nullptr;
  return x11->display();
}

// Whether a window manager that follows the extended hints runs.
bool WindowManagerRuns(Display* display) {
  return !Property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1)
              .empty();
}

// Polls by blocking the calling thread, so no Qt events run meanwhile. The property is read at
// least once, even with withinMs 0. Each further read follows a sleep of 2 ms.
std::optional<QMargins> WaitForFrameExtents(Display* display, Window window, int withinMs) {
  const QDeadlineTimer deadline(withinMs);
  do {
    if (const auto margins = FrameExtents(display, window)) return margins;
    QThread::msleep(2);
  } while (!deadline.hasExpired());
  return std::nullopt;
}

}  // namespace

std::optional<QMargins> RequestFrameExtents(QWidget* window) {
  Display* display = X11Display();
  if (!display || !WindowManagerRuns(display)) return QMargins();
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  // A window manager that does not list the request is not asked, which spares the caller the full
  // wait of kAnswerMs.
  if (!Supports(display, request)) return std::nullopt;
  // winId creates the native window if there is none yet, so there is an id to ask about before
  // the window is shown.
  const auto id = static_cast<Window>(window->winId());
  SendRequest(display, id, request);
  return WaitForFrameExtents(display, id, kAnswerMs);
}

std::optional<QMargins> FrameExtentsOnceMapped(QWidget* window, int withinMs) {
  Display* display = X11Display();
  // Without X11 this gives nothing, where RequestFrameExtents gives empty margins.
  if (!display) return std::nullopt;
  XFlush(display);
  return WaitForFrameExtents(display, static_cast<Window>(window->winId()), withinMs);
}

TFrameStatedWatch::TFrameStatedWatch(QWidget* window, std::function<bool()> onStated)
    : FOnStated(std::move(onStated)) {
  Display* display = X11Display();
  if (!display) return;
  // A nonzero FWindow also means that the filter is installed. Where there is no X11 display it
  // stays 0, and Stop then has nothing to remove.
  FWindow = static_cast<uint32_t>(window->winId());
  FFrameExtents = static_cast<uint32_t>(XInternAtom(display, "_NET_FRAME_EXTENTS", False));
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TFrameStatedWatch::~TFrameStatedWatch() { Stop(); }

// Removing a filter is safe while it filters.
void TFrameStatedWatch::Stop() {
  // Makes a second call harmless, such as the destructor's after the callback has ended the watch.
  if (FWindow == 0) return;
  FWindow = 0;
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TFrameStatedWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                          qintptr* /*result*/) {
  if (FWindow == 0 || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client with SendEvent; masking it off makes 156 (28
  // + 128) count as 28, a property change, too.
  if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
  const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
  // FOnStated runs inside Qt's event dispatch, and only for this window and this atom. The result
  // stays false, so Qt still handles the event itself.
  if (change->window == FWindow && change->atom == FFrameExtents && !FOnStated()) Stop();
  return false;
}

}  // namespace ui
