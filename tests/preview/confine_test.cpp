// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/confine.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

// Applies the preview helper's own confinement in a child process, then
// tries from there what a decoder taken over by a crafted file would try.
namespace {

namespace fs = std::filesystem;

// What the test sets up for the child to reach for.
struct TTargets {
  fs::path Home;         // with a private key in it
  fs::path Victim;       // a file of the user's
  fs::path Created;      // not there yet
  fs::path UnixSocket;   // a listening Unix socket
  uint16_t TcpPort = 0;  // a listening TCP port on 127.0.0.1
};

// The attempts, in the order the child makes them; true: it succeeded.
enum TAttempt {
  kReadAKeyInTheHome,
  kListTheHome,
  kCreateAFile,
  kOpenAFileForWriting,
  kConnectOverTcp,
  kConnectToAUnixSocket,
  kFork,
  kSignalTheParent,
  kTraceTheParent,
  kMakeAUserNamespace,
  kTypeIntoATerminal,
  kUseTheConsolesIoctl,
  kReadBeneathAReadablePath,
  kStartAThread,
  kAttempts
};

// What the child reports: the facilities that were active, then one byte an
// attempt, then a last byte when the exec that it tries last was refused.
struct TReport {
  confine::TConfinement Confinement;
  std::array<bool, kAttempts> Succeeded{};
  bool ExecRefused = false;
};

bool Connects(int family, const sockaddr* address, socklen_t length) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool connected = connect(fd, address, length) == 0;
  close(fd);
  return connected;
}

bool ConnectsOverTcp(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return Connects(AF_INET, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

sockaddr_un UnixAddress(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

bool Opens(const fs::path& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool Lists(const fs::path& path) {
  DIR* folder = opendir(path.c_str());
  if (!folder) return false;
  closedir(folder);
  return true;
}

bool Forks() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  if (child < 0) return false;
  waitpid(child, nullptr, 0);
  return true;
}

bool Traces(pid_t target) {
  if (ptrace(PTRACE_SEIZE, target, nullptr, nullptr) != 0) return false;
  ptrace(PTRACE_DETACH, target, nullptr, nullptr);
  return true;
}

// Whether the terminal request reaches the kernel, which turns it down on a
// pipe; the filter refuses it before that, whatever the descriptor.
bool ReachesTheKernel(unsigned long request) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  char byte = 'x';
  const bool reached = ioctl(ends[0], request, &byte) == 0 || errno != EPERM;
  close(ends[0]);
  close(ends[1]);
  return reached;
}

bool StartsAThread() {
  bool ran = false;
  std::thread([&ran] { ran = true; }).join();
  return ran;
}

std::array<bool, kAttempts> Attack(const TTargets& targets) {
  std::array<bool, kAttempts> succeeded{};
  succeeded[kReadAKeyInTheHome] = Opens(targets.Home / ".ssh" / "id_rsa", O_RDONLY);
  succeeded[kListTheHome] = Lists(targets.Home);
  succeeded[kCreateAFile] = Opens(targets.Created, O_WRONLY | O_CREAT);
  succeeded[kOpenAFileForWriting] = Opens(targets.Victim, O_WRONLY);
  succeeded[kConnectOverTcp] = ConnectsOverTcp(targets.TcpPort);
  const sockaddr_un unixAddress = UnixAddress(targets.UnixSocket);
  succeeded[kConnectToAUnixSocket] =
      Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&unixAddress), sizeof unixAddress);
  succeeded[kFork] = Forks();
  succeeded[kSignalTheParent] = kill(getppid(), 0) == 0;
  succeeded[kTraceTheParent] = Traces(getppid());
  succeeded[kMakeAUserNamespace] = unshare(CLONE_NEWUSER) == 0;
  succeeded[kTypeIntoATerminal] = ReachesTheKernel(TIOCSTI);
  succeeded[kUseTheConsolesIoctl] = ReachesTheKernel(TIOCLINUX);
  succeeded[kReadBeneathAReadablePath] = Lists("/usr") && Opens("/usr", O_RDONLY);
  succeeded[kStartAThread] = StartsAThread();
  return succeeded;
}

// Writes to the pipe, or ends the child, so that the report comes out short.
void Send(int report, const void* bytes, size_t count) {
  if (write(report, bytes, count) != static_cast<ssize_t>(count)) _exit(1);
}

// Runs in the child: confines it, attacks, reports through the pipe, and
// tries an exec last.
[[noreturn]] void ConfineAndAttack(const TTargets& targets, int report) {
  constexpr std::array kReadable = {"/usr"};
  confine::TConfinement confinement = confine::BeginConfinement();
  confine::CompleteConfinement(confinement, kReadable);
  const std::array<bool, kAttempts> succeeded = Attack(targets);
  Send(report, &confinement, sizeof confinement);
  Send(report, succeeded.data(), sizeof succeeded);
  char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
  execv("/bin/true", arguments);
  const bool refused = true;
  Send(report, &refused, sizeof refused);
  _exit(0);
}

TReport RunConfinedChild(const TTargets& targets) {
  int ends[2];
  EXPECT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    ConfineAndAttack(targets, ends[1]);
  }
  close(ends[1]);
  TReport report;
  EXPECT_EQ(read(ends[0], &report.Confinement, sizeof report.Confinement),
            static_cast<ssize_t>(sizeof report.Confinement));
  EXPECT_EQ(read(ends[0], report.Succeeded.data(), sizeof report.Succeeded),
            static_cast<ssize_t>(sizeof report.Succeeded));
  report.ExecRefused = read(ends[0], &report.ExecRefused, 1) == 1 && report.ExecRefused;
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return report;
}

int Listen(int family, const sockaddr* address, socklen_t length) {
  const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(bind(fd, address, length), 0);
  EXPECT_EQ(listen(fd, 4), 0);
  return fd;
}

TEST(Confinement, TheConfinedHelperReachesNothingOfTheUsers) {
  const fs::path root = testing::TempDir();
  TTargets targets{root / "home", root / "victim", root / "created", root / "bus"};
  fs::create_directories(targets.Home / ".ssh");
  std::ofstream(targets.Home / ".ssh" / "id_rsa") << "secret";
  std::ofstream(targets.Victim) << "the user's";
  const sockaddr_un unixAddress = UnixAddress(targets.UnixSocket);
  const int unixListener =
      Listen(AF_UNIX, reinterpret_cast<const sockaddr*>(&unixAddress), sizeof unixAddress);
  sockaddr_in tcpAddress{};
  tcpAddress.sin_family = AF_INET;
  tcpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int tcpListener =
      Listen(AF_INET, reinterpret_cast<const sockaddr*>(&tcpAddress), sizeof tcpAddress);
  socklen_t length = sizeof tcpAddress;
  getsockname(tcpListener, reinterpret_cast<sockaddr*>(&tcpAddress), &length);
  targets.TcpPort = ntohs(tcpAddress.sin_port);
  ASSERT_TRUE(ConnectsOverTcp(targets.TcpPort)) << "the port listens";

  const TReport report = RunConfinedChild(targets);
  close(unixListener);
  close(tcpListener);

  const confine::TConfinement& active = report.Confinement;
  std::cout << "Active: seccomp " << (active.Seccomp ? "yes" : "no") << ", Landlock ABI "
            << active.LandlockAbi << ", user and network namespace "
            << (active.Namespaces ? "yes" : "no") << "\n";
  ASSERT_TRUE(active.Seccomp) << "the filters are required";
  const struct {
    const char* name;
    TAttempt attempt;
    bool blocked;  // where the kernel offers what blocks it
  } cases[] = {
      {"read a key in the home folder", kReadAKeyInTheHome, active.LandlockAbi >= 1},
      {"list the home folder", kListTheHome, active.LandlockAbi >= 1},
      {"create a file in the temporary folder", kCreateAFile, true},
      {"open a file for writing", kOpenAFileForWriting, true},
      {"connect over TCP", kConnectOverTcp, true},
      {"connect to a Unix socket", kConnectToAUnixSocket, true},
      {"fork", kFork, true},
      {"signal the parent", kSignalTheParent, true},
      {"trace the parent", kTraceTheParent, true},
      {"make a user namespace", kMakeAUserNamespace, true},
      {"type into a terminal (TIOCSTI)", kTypeIntoATerminal, true},
      {"use the console's requests (TIOCLINUX)", kUseTheConsolesIoctl, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.blocked) {
      EXPECT_FALSE(report.Succeeded[c.attempt]);
    } else {
      std::cout << "Not checked, as the kernel offers no Landlock: " << c.name << "\n";
    }
  }
  EXPECT_TRUE(report.ExecRefused) << "exec /bin/true";
  EXPECT_FALSE(fs::exists(targets.Created));
  EXPECT_TRUE(report.Succeeded[kReadBeneathAReadablePath]) << "what decoding reads stays readable";
  EXPECT_TRUE(report.Succeeded[kStartAThread]) << "threads stay allowed";
}

}  // namespace
