// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/desktop_session.h"

#include <sys/types.h>

#include <filesystem>

#include "e2e/environment.h"
#include "e2e/processes.h"

namespace e2e {

namespace fs = std::filesystem;

void UseFoldersOfItsOwn(const fs::path& folder, TEnvironment& environment) {
  fs::create_directories(folder / "runtime");
  // Replaces the mode whatever the umask left, as the XDG rules want a runtime folder that only
  // its owner can enter.
  fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  environment.Set("XDG_RUNTIME_DIR", folder / "runtime");
  for (const char* variable :
       {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    fs::create_directories(folder / variable);
    environment.Set(variable, folder / variable);
  }
}

pid_t StartBus(const fs::path& socket, const char* variable, const fs::path& log,
               TEnvironment& environment) {
  const std::string address = "unix:path=" + socket.string();
  environment.Set(variable, address);
  // With --nofork the daemon stays the spawned process, so the returned number is the one to stop.
  pid_t bus = Spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                    environment, log);
  // The daemon makes the socket's file as it binds the address, so the wait watches for the file.
  if (!WaitFor([&] { return fs::exists(socket); })) Stop(bus);
  return bus;
}

}  // namespace e2e
