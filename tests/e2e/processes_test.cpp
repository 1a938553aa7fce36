// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/processes.h"

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/environment.h"

namespace {

namespace fs = std::filesystem;

// Runs real shell commands through the process helpers and checks the environment a child
// receives, the exit codes, and that stopping a process also ends what it left in the background.
// HasGone looks in /proc because that leftover is no child of the test, which therefore cannot
// wait for it.
TEST(Processes, ASessionsEnvironmentReachesWhatItStartsAndNeverTheTest) {
  const std::string home = std::getenv("HOME");
  e2e::TEnvironment session;
  session.Set("ORBELIN_SESSION", "its own");
  session.Unset("HOME");
  session.Set("PATH", "/nowhere:" + session.Value("PATH"));
  EXPECT_EQ(
      e2e::FirstLine("printf '%s|%s|%s' \"$ORBELIN_SESSION\" \"${HOME-none}\" \"$PATH\"", session),
      "its own|none|" + session.Value("PATH"));
  EXPECT_EQ(session.Value("HOME"), "");
  EXPECT_EQ(std::getenv("ORBELIN_SESSION"), nullptr);
  EXPECT_EQ(std::getenv("HOME"), home);
  EXPECT_EQ(e2e::FirstLine("printf '%s' \"$HOME\"", e2e::TEnvironment()), home);
}

TEST(Processes, RunGivesTheExitCode) {
  EXPECT_EQ(e2e::Run({"sh", "-c", "exit 3"}, e2e::TEnvironment()), 3);
  EXPECT_EQ(e2e::Run({"true"}, e2e::TEnvironment()), 0);
}

// Whether the process is gone or has ended and waits to be reaped by
// whoever took it over.
bool HasGone(const std::string& pid) {
  // The state is the third field: "1234 (sleep) S" leaves S after three reads. A missing file
  // fails the stream, which counts as gone.
  std::ifstream status("/proc/" + pid + "/stat");
  std::string field;
  for (int i = 0; i < 3 && status >> field; ++i) {
  }
  return !status || field == "Z" || field == "X";
}

TEST(Processes, StopEndsWhatTheProcessLeftRunning) {
  const fs::path left = fs::path(testing::TempDir()) / "left";
  // The exec turns the shell itself into the second sleep, so the first, whose pid is written
  // down, can only be reached through the process group.
  pid_t session =
      e2e::Spawn({"sh", "-c", "sleep 600 & echo $! > '" + left.string() + "'; exec sleep 600"},
                 e2e::TEnvironment());
  std::string pid;
  ASSERT_TRUE(e2e::WaitFor([&] { return bool(std::ifstream(left) >> pid); }));
  e2e::Stop(session);
  EXPECT_EQ(session, -1);
  EXPECT_TRUE(e2e::WaitFor([&] { return HasGone(pid); })) << "process " << pid << " still runs";
}

}  // namespace
