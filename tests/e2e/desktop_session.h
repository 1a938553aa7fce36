// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "e2e/processes.h"

// What a desktop session of the test's own needs beside its compositor: its
// folders and its buses.
namespace e2e {

// Makes the session's folders under the folder and names them in its
// environment: XDG_RUNTIME_DIR its "runtime", the owner's alone, and
// XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_STATE_HOME each a
// folder of that name, so that nothing that the desktop keeps in the user's
// settings (an output's scale, say) carries over from another session.
void UseFoldersOfItsOwn(const std::filesystem::path& folder, TEnvironment& environment);

// Starts a message bus daemon in the environment that listens on the socket
// and names its address in the environment's variable (as
// DBUS_SESSION_BUS_ADDRESS), and waits until it listens; -1 when it does not
// within ten seconds.
pid_t StartBus(const std::filesystem::path& socket, const char* variable,
               const std::filesystem::path& log, TEnvironment& environment);

}  // namespace e2e
