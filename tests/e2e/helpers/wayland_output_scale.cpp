// SPDX-License-Identifier: GPL-2.0-or-later
// Changes the scale of the first output of the compositor that
// WAYLAND_DISPLAY names, through KDE's output management protocol, as the
// display settings do:
//   wayland_output_scale SCALE
// Exits 0 once the compositor has applied it. KWin up to 6.6 announces each
// output device as a global of its own; from 6.7 it announces them through
// the output device registry, which the protocol files of Debian 13 and
// older do not describe yet: its interface is spelled out here.

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kde-output-device-v2-client-protocol.h"
#include "kde-output-management-v2-client-protocol.h"

namespace {

// kde_output_device_registry_v2 at its first version, 21: the event
// "finished", the request "stop", and the event "output" with the new output
// device.
// (libwayland takes the argument types as a mutable array.)
const wl_interface* kNewOutputDevice[] = {&kde_output_device_v2_interface};
const wl_message kRegistryRequests[] = {{"stop", "21", nullptr}};
const wl_message kRegistryEvents[] = {{"finished", "21", nullptr},
                                      {"output", "21n", kNewOutputDevice}};
const wl_interface kOutputDeviceRegistry = {
    "kde_output_device_registry_v2", 21, 1, kRegistryRequests, 2, kRegistryEvents};

struct TGlobals {
  kde_output_device_v2* Output = nullptr;
  kde_output_management_v2* Management = nullptr;
};

// The registry's events, in their order.
struct TRegistryListener {
  void (*Finished)(void* data, wl_proxy* registry);
  void (*Output)(void* data, wl_proxy* registry, wl_proxy* output);
};

void Finished(void*, wl_proxy*) {}

void AnnouncedOutput(void* data, wl_proxy*, wl_proxy* output) {
  auto& globals = *static_cast<TGlobals*>(data);
  if (!globals.Output) globals.Output = reinterpret_cast<kde_output_device_v2*>(output);
}

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto& globals = *static_cast<TGlobals*>(data);
  if (std::strcmp(interface, kde_output_device_v2_interface.name) == 0 && !globals.Output) {
    globals.Output = static_cast<kde_output_device_v2*>(
        wl_registry_bind(registry, name, &kde_output_device_v2_interface, 1));
  } else if (std::strcmp(interface, kOutputDeviceRegistry.name) == 0) {
    auto* devices = static_cast<wl_proxy*>(
        wl_registry_bind(registry, name, &kOutputDeviceRegistry, kOutputDeviceRegistry.version));
    static TRegistryListener listener{Finished, AnnouncedOutput};
    wl_proxy_add_listener(devices, reinterpret_cast<void (**)()>(&listener), data);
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
  const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, &globals);
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);  // the registry's outputs
  if (!globals.Output || !globals.Management) {
    std::fprintf(stderr, "wayland_output_scale: the compositor offers no output management\n");
    return 1;
  }
  wl_display_roundtrip(display);  // the output's own state
  kde_output_configuration_v2* configuration =
      kde_output_management_v2_create_configuration(globals.Management);
  int outcome = 0;
  const kde_output_configuration_v2_listener answers{Applied, Failed};
  kde_output_configuration_v2_add_listener(configuration, &answers, &outcome);
  kde_output_configuration_v2_scale(configuration, globals.Output,
                                    wl_fixed_from_double(std::atof(argv[1])));
  kde_output_configuration_v2_apply(configuration);
  while (outcome == 0 && wl_display_dispatch(display) != -1) {
  }
  wl_display_disconnect(display);
  if (outcome != 1) std::fprintf(stderr, "wayland_output_scale: the compositor refused\n");
  return outcome == 1 ? 0 : 1;
}
