// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/own_namespaces.h"

#include <fcntl.h>
#include <linux/prctl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>

#include "preview/wall_not_raised.h"

namespace confine {
namespace {

// Where the new root is made: a folder that every system has, hidden inside
// the new mount namespace by the root's own small file system.
constexpr const char* kNewRoot = "/tmp";
// The tasks that the user namespace may hold: the two waiting processes, the
// one that decodes and its threads.
constexpr rlim_t kMaxTasks = 128;

void WriteWhole(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  Require(fd >= 0, "open", path);
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  Require(close(fd) == 0 && written, "write", path);
}

// The namespace knows only the process's own user and group, as themselves.
void MapOwnIds(uid_t user, gid_t group) {
  WriteWhole("/proc/self/setgroups", "deny");
  WriteWhole("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1");
  WriteWhole("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1");
}

// The flags of the mount that holds the path, which a read-only bind of it
// must keep: a user namespace may add restrictions, never lift them.
unsigned long MountFlagsOf(const char* path) {
  struct statvfs status = {};
  if (statvfs(path, &status) != 0) return 0;
  constexpr std::array<std::pair<unsigned long, unsigned long>, 6> kFlags = {{
      {ST_NOSUID, MS_NOSUID},
      {ST_NODEV, MS_NODEV},
      {ST_NOEXEC, MS_NOEXEC},
      {ST_NOATIME, MS_NOATIME},
      {ST_NODIRATIME, MS_NODIRATIME},
      {ST_RELATIME, MS_RELATIME},
  }};
  unsigned long flags = 0;
  for (const auto& [statFlag, mountFlag] : kFlags) {
    if ((status.f_flag & statFlag) != 0) flags |= mountFlag;
  }
  return flags;
}

// Makes the folders of an absolute path beneath the new root, and the last
// part as a folder or, for a file to bind, an empty file.
void MakeFolder(const std::string& path) {
  Require(mkdir(path.c_str(), 0755) == 0 || errno == EEXIST, "mkdir", path.c_str());
}

void MakeMountPoint(const std::string& path, bool folder) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    MakeFolder(path.substr(0, slash));
  }
  if (folder) return MakeFolder(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  Require(fd >= 0 && close(fd) == 0, "open", path.c_str());
}

// Binds the path read-only at the same place beneath the new root; a path
// that does not exist is left out.
void BindReadOnly(const char* path) {
  struct stat status = {};
  const bool found = stat(path, &status) == 0;
  if (!found && errno == ENOENT) return;
  Require(found, "stat", path);
  const std::string target = std::string(kNewRoot) + path;
  MakeMountPoint(target, S_ISDIR(status.st_mode));
  Require(mount(path, target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0, "mount", path);
  Require(mount(nullptr, target.c_str(), nullptr,
                MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV | MountFlagsOf(path),
                nullptr) == 0,
          "remount", path);
}

// Where the system's top folders are links into /usr (/lib, /bin, ...), the
// new root has the same links, so that paths through them still resolve.
void MirrorLinksIntoUsr() {
  for (const char* name : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
    std::array<char, 64> target{};
    const std::string link = std::string("/") + name;
    const ssize_t length = readlink(link.c_str(), target.data(), target.size() - 1);
    if (length <= 0) continue;
    const std::string to(target.data(), static_cast<size_t>(length));
    if (to.starts_with("usr/") || to.starts_with("/usr/")) {
      Require(symlink(to.c_str(), (std::string(kNewRoot) + link).c_str()) == 0, "symlink",
              link.c_str());
    }
  }
}

// A root of a small read-only file system that holds only the readable
// paths; the old root is gone from the namespace.
void MakeRoot(std::span<const char* const> readablePaths) {
  constexpr unsigned long kRootFlags = MS_NOSUID | MS_NODEV | MS_NOEXEC;
  Require(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0, "mount", "/");
  Require(mount("orbelin-preview", kNewRoot, "tmpfs", kRootFlags, "mode=0755,size=64k") == 0,
          "mount", kNewRoot);
  for (const char* path : readablePaths) BindReadOnly(path);
  MirrorLinksIntoUsr();
  Require(mount(nullptr, kNewRoot, nullptr, MS_REMOUNT | MS_RDONLY | kRootFlags, nullptr) == 0,
          "remount", kNewRoot);
  Require(chdir(kNewRoot) == 0, "chdir", kNewRoot);
  Require(syscall(SYS_pivot_root, ".", ".") == 0, "pivot_root");
  Require(umount2(".", MNT_DETACH) == 0, "umount2");
  Require(chdir("/") == 0, "chdir", "/");
}

// Waits for the child, reaping whatever else ends meanwhile (the first
// process of a namespace inherits its orphans), and ends as the child did.
[[noreturn]] void PassOnTheEnd(pid_t child) {
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(-1, &status, 0);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) _exit(EXIT_FAILURE);
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Whether the other end of the pipe, held only by the parent, is closed.
bool ParentEnded(int aliveEnd) {
  pollfd alive{aliveEnd, POLLIN, 0};
  return poll(&alive, 1, 0) != 0;
}

// Forks the namespace's first process, which ends with this one, and from it
// the second, which carries on.
void EnterOwnPidNamespace() {
  int alive[2];
  Require(pipe2(alive, O_CLOEXEC) == 0, "pipe2");
  if (unshare(CLONE_NEWPID) != 0) {
    const int error = errno;
    close(alive[0]);
    close(alive[1]);
    errno = error;
    Fail("unshare", "CLONE_NEWPID");
  }
  // Once the namespace is asked for, this process can start no thread: it
  // must go on in the namespace.
  const pid_t first = fork();
  Require(first >= 0, "fork");
  if (first > 0) {
    close(alive[0]);
    PassOnTheEnd(first);
  }
  close(alive[1]);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (ParentEnded(alive[0])) _exit(EXIT_FAILURE);
  close(alive[0]);
  // This process keeps its capabilities in the namespace, which the second
  // gives up: nothing inside can trace it and clear its parent-death signal.
  const pid_t second = fork();
  Require(second >= 0, "fork");
  if (second > 0) PassOnTheEnd(second);
}

// The namespace's tasks, threads included, counted in the user namespace
// only, whatever else the user runs.
void LimitTasks() {
  const rlimit limit{kMaxTasks, kMaxTasks};
  Require(setrlimit(RLIMIT_NPROC, &limit) == 0, "setrlimit", "RLIMIT_NPROC");
}

}  // namespace

bool EnterOwnNamespaces(std::span<const char* const> readablePaths) {
  const uid_t user = getuid();
  const gid_t group = getgid();
  // A system that restricts user namespaces (Ubuntu's AppArmor rule) may
  // let one be made but hold back the capabilities that the others need.
  if (unshare(CLONE_NEWUSER) != 0 || unshare(CLONE_NEWNS | CLONE_NEWIPC | CLONE_NEWNET) != 0) {
    return false;
  }
  MapOwnIds(user, group);
  MakeRoot(readablePaths);
  EnterOwnPidNamespace();
  LimitTasks();
  return true;
}

}  // namespace confine
