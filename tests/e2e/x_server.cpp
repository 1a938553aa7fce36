// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/x_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/processes.h"

// Xlib's macros (None, Bool, Status) come last, after every other header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {

// Runs Xvfb as a child process for as long as the object lives, and reads pixels from its root
// window. The constructor lets the server choose a free display number and waits on a pipe until
// it writes that number, which it does once it takes clients. Pixels uses the connection opened
// under that name. The destructor closes the connection before it ends the server and reaps it.
TXServer::TXServer(const std::string& screen) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  FServer = Spawn({"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", screen,
                   "-nolisten", "tcp"},
                  TEnvironment());
  // The parent's copy of the write end must go before the read: while it is open, a server that
  // exits without writing would leave the read waiting for ever.
  close(pipeEnds[1]);
  char number[16] = {};
  const bool started = read(pipeEnds[0], number, sizeof number - 1) > 0;
  close(pipeEnds[0]);
  if (!started) return;
  FName = ":" + std::to_string(std::atoi(number));
  FDisplay = XOpenDisplay(FName.c_str());
  // A request that fails, such as reading beyond the screen, fails alone:
  // Xlib's own handler would end the test without its cleanup.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

TXServer::~TXServer() {
  if (FDisplay) XCloseDisplay(FDisplay);
  if (FServer > 0) kill(FServer, SIGTERM);
  if (FServer > 0) waitpid(FServer, nullptr, 0);
}

std::vector<uint32_t> TXServer::Pixels(int x, int y, int width, int height) const {
  std::vector<uint32_t> pixels;
  if (!FDisplay || width <= 0 || height <= 0) return pixels;
  XImage* image =
      XGetImage(FDisplay, DefaultRootWindow(FDisplay), x, y, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return pixels;
  if (image->bits_per_pixel == 32) {
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
      // Rows start bytes_per_line apart, which may be more than width * 4.
      const auto* in = reinterpret_cast<const uint32_t*>(image->data + row * image->bytes_per_line);
      for (int column = 0; column < width; ++column) {
        pixels[static_cast<size_t>(row) * width + column] = 0xFF000000 | (in[column] & 0xFFFFFF);
      }
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace e2e
