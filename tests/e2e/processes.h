// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/environment.h"

// Starting, watching and stopping the programs of an end-to-end test.
namespace e2e {

// Starts a program found on the test's search path in the environment, its
// output appended to a file or, without one, going where the test's own
// goes. It is the first of a process group of its own, which Stop ends.
pid_t Spawn(const std::vector<std::string>& command, const TEnvironment& environment,
            const std::filesystem::path& output = {});

// Runs a program in the environment and waits for it; its exit code.
int Run(const std::vector<std::string>& command, const TEnvironment& environment);

// The first line that a shell command run in the environment prints,
// without its newline.
std::string FirstLine(const std::string& command, const TEnvironment& environment);

// The exit code of a process, or -1 when it has not ended within the time.
int WaitForExit(pid_t child, std::chrono::milliseconds limit);

// Whether a process has ended; it is left to be reaped.
bool HasEnded(pid_t child);

// Ends a process, forcibly after three seconds, then whatever is left in
// its process group (what it started and left behind), and forgets it.
void Stop(pid_t& child);

// Whether the condition came true within the time, looked at every 20 ms
// (and at least once).
template <typename TCondition>
bool WaitFor(TCondition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace e2e
