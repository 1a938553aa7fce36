// SPDX-License-Identifier: GPL-2.0-or-later
// Sends input through KWin's fake-input protocol to the compositor that
// WAYLAND_DISPLAY names, as a keyboard and a mouse would:
//   wayland_input key CODE...       presses and releases each key in turn
//   wayland_input click X Y BUTTON  moves the pointer to (X, Y) in the
//                                   compositor's layout pixels and clicks
//                                   the button there
//   wayland_input hold              keeps a fake pointer on the seat, from
//                                   "holding" on stdout until it is ended
// Keys and buttons are Linux input codes. KWin grants the protocol to any
// client when it runs with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Exits 0 once
// the compositor has taken every event.

#include <wayland-client.h>

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake-input-client-protocol.h"

namespace {

constexpr uint32_t kKeyboardKeySince = 4;

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
  if (version < kKeyboardKeySince) return;
  *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
      wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeyboardKeySince));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

// Queues the events that the arguments ask for; false when they ask for
// nothing that this program knows.
bool Send(wl_display* display, org_kde_kwin_fake_input* input, int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "key" && argc > 2) {
    for (int i = 2; i < argc; ++i) {
      const auto code = static_cast<uint32_t>(std::atoi(argv[i]));
      org_kde_kwin_fake_input_keyboard_key(input, code, 1);
      org_kde_kwin_fake_input_keyboard_key(input, code, 0);
    }
    return true;
  }
  if (command == "click" && argc == 5) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(std::atof(argv[2])),
                                                    wl_fixed_from_double(std::atof(argv[3])));
    wl_display_roundtrip(display);
    const auto button = static_cast<uint32_t>(std::atoi(argv[4]));
    org_kde_kwin_fake_input_button(input, button, 1);
    org_kde_kwin_fake_input_button(input, button, 0);
    return true;
  }
  if (command == "hold" && argc == 2) {
    // KWin gives its seat a pointer only while a device has one, and a
    // program that binds its pointer too late misses the click.
    wl_display_roundtrip(display);
    std::printf("holding\n");
    std::fflush(stdout);
    pause();
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland_input: no compositor\n");
    return 1;
  }
  org_kde_kwin_fake_input* input = nullptr;
  wl_registry* registry = wl_display_get_registry(display);
  const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, &input);
  wl_display_roundtrip(display);
  if (!input) {
    std::fprintf(stderr, "wayland_input: the compositor offers no fake input\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(input, "wayland_input", "end-to-end test");
  if (!Send(display, input, argc, argv)) {
    std::fprintf(stderr, "usage: wayland_input key CODE... | click X Y BUTTON | hold\n");
    return 2;
  }
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
