// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/processes.h"

#include <fcntl.h>
#include <linux/prctl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/environment.h"

namespace e2e {

using namespace std::chrono_literals;

namespace {

// Forks and executes programs in a given environment, then waits for them or ends them. Start does
// the fork for Spawn, Run and FirstLine, which differ in where the output goes and in whether they
// wait. A pid from Spawn stays the caller's to reap, through WaitForExit or Stop, while HasEnded
// only looks. Once WaitForExit has returned an exit code, the pid is reaped and must not be used
// again.
std::vector<char*> Pointers(const std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (const std::string& word : words) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Forks a child that runs the command in the environment, its standard
// output going to the descriptor given (none: the test's own), its standard
// error there too where asked.
pid_t Start(const std::vector<std::string>& command, const TEnvironment& environment, int output,
            bool errorToo) {
  const std::vector<std::string> entries = environment.Entries();
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // It ends with the test, even one that ends without its cleanup.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before the prctl call triggers no signal any more; the child notices by
    // its changed parent.
    if (getppid() != parent) _exit(127);
    setpgid(0, 0);
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
      if (errorToo) dup2(output, STDERR_FILENO);
    }
    execvpe(command[0].c_str(), Pointers(command).data(), Pointers(entries).data());
    _exit(127);
  }
  // Set on both sides of the fork, so the group exists whichever process runs first.
  if (child > 0) setpgid(child, child);
  return child;
}

}  // namespace

pid_t Spawn(const std::vector<std::string>& command, const TEnvironment& environment,
            const std::filesystem::path& output) {
  const int log =
      output.empty() ? -1 : open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const pid_t child = Start(command, environment, log, true);
  if (log >= 0) close(log);
  return child;
}

int Run(const std::vector<std::string>& command, const TEnvironment& environment) {
  const pid_t child = Start(command, environment, -1, false);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // A death by signal counts as 128 plus its number: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string FirstLine(const std::string& command, const TEnvironment& environment) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return {};
  const pid_t child = Start({"sh", "-c", command}, environment, ends[1], false);
  // While this copy of the write end is open, the read loop would never see the end of the output.
  close(ends[1]);
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(ends[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return text.substr(0, text.find('\n'));
}

int WaitForExit(pid_t child, std::chrono::milliseconds limit) {
  for (auto waited = 0ms; waited < limit; waited += 20ms) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

bool HasEnded(pid_t child) {
  siginfo_t info{};
  // WNOWAIT leaves the exit status to be collected later. With nothing ended, WNOHANG also returns
  // 0, so si_pid, still zero then, decides.
  return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

void Stop(pid_t& child) {
  if (child <= 0) return;
  kill(child, SIGTERM);
  if (WaitForExit(child, 3s) == -1) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  // The negative pid signals the whole group, which outlives its first process while any member
  // remains.
  kill(-child, SIGKILL);
  child = -1;
}

}  // namespace e2e
