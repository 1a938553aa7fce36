// SPDX-License-Identifier: GPL-2.0-or-later
// Changes the scale of the first output of the compositor that
// WAYLAND_DISPLAY names, through KDE's output management protocol, as the
// display settings do:
//   wayland_output_scale SCALE
// Exits 0 once the compositor has applied it.

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace {

// Collects two globals from the registry, then sends one output configuration that carries the new
// scale and waits for the verdict. The registry callback fills a TGlobals through the listener's
// data pointer, and the two answer callbacks write an int in main the same way. These callbacks
// run only while main is inside a roundtrip or dispatch call, so main reads both results without
// locking.
struct TGlobals {
  kde_output_device_v2* Output = nullptr;
  kde_output_management_v2* Management = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto& globals = *static_cast<TGlobals*>(data);
  // The first output announced wins; a later one matches neither branch and stays unbound.
  if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0 && !globals.Output) {
    globals.Output = static_cast<kde_output_device_v2*>(
        wl_registry_bind(registry, name, &kde_output_device_v2_interface, 1));
  } else if (std::strcmp(interface, kde_output_management_v2_interface.name) == 0) {
    globals.Management = static_cast<kde_output_management_v2*>(
        wl_registry_bind(registry, name, &kde_output_management_v2_interface, 1));
  }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

// 1 once applied, -1 once refused.
void Applied(void* data, kde_output_configuration_v2*) { *static_cast<int*>(data) = 1; }
void Failed(void* data, kde_output_configuration_v2*) { *static_cast<int*>(data) = -1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wayland_output_scale SCALE\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wayland_output_scale: no compositor\n");
    return 1;
  }
  TGlobals globals;
  wl_registry* registry = wl_display_get_registry(display);
  // libwayland keeps the pointer to a listener, not a copy, so this struct and the one for the
  // answers must live as long as events are dispatched.
  const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  if (!globals.Output || !globals.Management) {
    std::fprintf(stderr, "wayland_output_scale: the compositor offers no output management\n");
    return 1;
  }
  // The bind requests were queued while the first roundtrip was already dispatching, so the events
  // that answer them may come only with this one.
  wl_display_roundtrip(display);  // the output's own state
  kde_output_configuration_v2* configuration =
      kde_output_management_v2_create_configuration(globals.Management);
  // Stays 0 until the compositor answers, which is what the loop below waits on.
  int outcome = 0;
  const kde_output_configuration_v2_listener answers{Applied, Failed};
  kde_output_configuration_v2_add_listener(configuration, &answers, &outcome);
  // The protocol carries the scale in 24.8 fixed point: 1.25 travels as 320, in steps of 1/256.
  // The request only fills in the configuration; apply submits it.
  kde_output_configuration_v2_scale(configuration, globals.Output,
                                    wl_fixed_from_double(std::atof(argv[1])));
  kde_output_configuration_v2_apply(configuration);
  // A broken connection makes dispatch return -1 and leaves the outcome at 0, which ends in exit
  // status 1 like a refusal.
  while (outcome == 0 && wl_display_dispatch(display) != -1) {
  }
  wl_display_disconnect(display);
  if (outcome != 1) std::fprintf(stderr, "wayland_output_scale: the compositor refused\n");
  return outcome == 1 ? 0 : 1;
}
