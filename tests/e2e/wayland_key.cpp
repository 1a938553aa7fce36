// SPDX-License-Identifier: GPL-2.0-or-later
// Presses and releases one key, given as a Linux input code, through KWin's
// fake-input protocol on the compositor that WAYLAND_DISPLAY names. KWin
// grants the protocol to any client when it runs with
// KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Exits 0 once the compositor has
// taken both events.

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wayland_key CODE\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland_key: no compositor\n");
    return 1;
  }
  org_kde_kwin_fake_input* input = nullptr;
  wl_registry* registry = wl_display_get_registry(display);
  const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, &input);
  wl_display_roundtrip(display);
  if (!input) {
    std::fprintf(stderr, "wayland_key: the compositor offers no fake input\n");
    return 1;
  }
  const auto code = static_cast<uint32_t>(std::atoi(argv[1]));
  org_kde_kwin_fake_input_authenticate(input, "wayland_key", "end-to-end test");
  org_kde_kwin_fake_input_keyboard_key(input, code, 1);
  org_kde_kwin_fake_input_keyboard_key(input, code, 0);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
