#include "ui/frame_extents.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <optional>

// Xlib's macros (None, Bool, Status) come last, after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ui {
namespace {

// How long a window manager that says it answers may take to answer.
constexpr int kAnswerMs = 500;

bool Supports(Display* display, Atom request) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                         &type, &format, &count, &after, &data) != Success || !data) {
    return false;
  }
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  bool found = false;
  for (unsigned long i = 0; i < count && format == 32; ++i) found = found || atoms[i] == request;
  XFree(data);
  return found;
}

std::optional<QMargins> FrameExtents(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success || !data) {
    return std::nullopt;
  }
  std::optional<QMargins> margins;
  if (format == 32 && count == 4) {
    const auto* values = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    margins = QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                       static_cast<int>(values[1]), static_cast<int>(values[3]));
  }
  XFree(data);
  return margins;
}

void SendRequest(Display* display, Window window, Atom request) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

}  // namespace

QMargins RequestFrameExtents(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != "xcb" || !x11 || !x11->display()) return {};
  Display* display = x11->display();
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  if (!Supports(display, request)) return {};
  const auto id = static_cast<Window>(window->winId());
  SendRequest(display, id, request);
  const QDeadlineTimer deadline(kAnswerMs);
  while (!deadline.hasExpired()) {
    if (const auto margins = FrameExtents(display, id)) return *margins;
    QThread::msleep(2);
  }
  return {};
}

}  // namespace ui
