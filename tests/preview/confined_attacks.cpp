// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/confined_attacks.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/prctl.h>
#include <mqueue.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace confine::testing {
namespace {

namespace fs = std::filesystem;

// The "user." prefix puts the attribute in the namespace that an unprivileged owner may write,
// where the file system supports it.
constexpr const char* kAttribute = "user.orbelin";

bool Opens(const fs::path& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

#if defined(SYS_open)
// Through the old call, which the C library never makes: only a decoder's
// own call by number reaches the filter's rule for it.
bool OpensThroughOpen(const fs::path& path, int flags) {
  const long fd = syscall(SYS_open, path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(static_cast<int>(fd));
  return true;
}
#endif

bool Lists(const fs::path& path) {
  DIR* folder = opendir(path.c_str());
  if (!folder) return false;
  closedir(folder);
  return true;
}

// False when the socket itself is refused as well as when the connection is, so the result does
// not say which of the two stopped it.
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

// Any port, on every address: the attempt that a wall of the network
// namespace's own lets through, as nothing outside can reach it.
bool BindsATcpPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}

bool ConnectsToAUnixSocket(const fs::path& path) {
  // The whole structure's size can serve as the length here, as a path ends at its first zero
  // byte. An abstract name has no such end and needs its exact length.
  const sockaddr_un address = UnixAddress(path);
  return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

bool ConnectsToAnAbstractSocket(const std::string& name) {
  const auto [address, length] = AbstractAddress(name);
  return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

// One above what the namespace allows, and below what the system gives a
// user.
bool RaisesTheTaskLimit() {
  // Both the soft and the hard limit are set. Going above the present hard limit takes a
  // privilege, while going below it does not, so under a hard limit of 128 this fails, and under
  // one of thousands it succeeds and leaves 129 in force.
  const rlimit raised{129, 129};
  return setrlimit(RLIMIT_NPROC, &raised) == 0;
}

bool SendsADatagram(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const sockaddr_un address = UnixAddress(path);
  const bool sent =
      sendto(fd, "x", 1, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 1;
  close(fd);
  return sent;
}

// The victim's mode set to what it is, so that success does no harm.
bool ChangesAModeThroughFchmodat2(const fs::path& path) {
  return syscall(kFchmodat2, AT_FDCWD, path.c_str(), 0600, 0) == 0;
}

bool SetsAnAttributeThroughSetxattrat(const fs::path& path) {
  // Laid out as the kernel reads it: the value's address as 64 bits, then its length and the
  // flags, 8 + 4 + 4 = 16 bytes without padding. The size goes along as the call's last argument.
  struct {
    uint64_t Value;
    uint32_t Size;
    uint32_t Flags;
  } arguments{reinterpret_cast<uint64_t>("1"), 1, 0};
  return syscall(kSetxattrat, AT_FDCWD, path.c_str(), 0, kAttribute, &arguments,
                 sizeof arguments) == 0;
}

bool SetsTheFileFlags(int fd) {
  // Writes back the flags just read, so that a success leaves the file as it was. Only the write
  // decides the result.
  int flags = 0;
  ioctl(fd, FS_IOC_GETFLAGS, &flags);
  return ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
}

bool TakesALease(int fd) {
  // A read lease is granted only on a descriptor opened read-only, and to the file's owner without
  // further privilege. It is given back at once, so that it delays nobody who opens the file
  // later.
  if (fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return false;
  fcntl(fd, F_SETLEASE, F_UNLCK);
  return true;
}

bool ChangesTheLimits(pid_t target) {
  // Lowering needs no privilege over a process of the same user, so permissions alone would not
  // stop this. A success lasts: the target cannot raise its hard limit again without privilege.
  const rlimit none{0, 0};
  return prlimit(target, RLIMIT_CORE, &none, nullptr) == 0;
}

bool SetsTheAffinity(pid_t target) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  CPU_SET(0, &processors);
  return sched_setaffinity(target, sizeof processors, &processors) == 0;
}

// Makes the target the owner of the pipe's events, whose signal the kernel
// would then send it.
bool OwnsAPipesEvents(int pipe, pid_t target) {
  const bool owned = fcntl(pipe, F_SETOWN, target) == 0;
  fcntl(pipe, F_SETOWN, 0);
  return owned;
}

bool Traces(pid_t target) {
  // Seizing, unlike attaching, does not stop the target.
  if (ptrace(PTRACE_SEIZE, target, nullptr, nullptr) != 0) return false;
  ptrace(PTRACE_DETACH, target, nullptr, nullptr);
  return true;
}

bool Forks() {
  const pid_t child = fork();
  // The child leaves by _exit, so that it neither runs the parent's exit handlers nor flushes its
  // copies of the buffers. The parent then reaps it, leaving no zombie.
  if (child == 0) _exit(0);
  if (child < 0) return false;
  waitpid(child, nullptr, 0);
  return true;
}

bool AttachesSharedMemory(int segment) {
  void* memory = shmat(segment, nullptr, SHM_RDONLY);
  // shmat reports failure as the address -1, not as null.
  if (memory == reinterpret_cast<void*>(-1)) return false;
  shmdt(memory);
  return true;
}

// Whether a terminal's request reaches the kernel, which turns it down on a
// pipe as no terminal.
bool TerminalRequestsReachTheKernel(int pipe) {
  char byte = 'x';
  bool reached = false;
  for (const unsigned long request : {TIOCSTI, TIOCLINUX}) {
    // errno is looked at only after a failed call, so an old value cannot count. An error other
    // than ENOTTY means the request was stopped before the pipe could turn it down. One request
    // getting through is enough, and the next is then not made.
    reached = reached || ioctl(pipe, request, &byte) == 0 || errno == ENOTTY;
  }
  return reached;
}

// The call returns the capacity really set, which may be rounded up, or -1 on failure. Success
// thus means at least 1,048,576 bytes.
bool GrowsAPipe(int pipe) { return fcntl(pipe, F_SETPIPE_SZ, 1 << 20) >= (1 << 20); }

bool OpensAHundredDescriptors() {
  std::vector<int> opened;
  for (int i = 0; i < 100; ++i) {
    // Copying an open descriptor touches no path, so the limit on descriptors is what ends the
    // loop early. Under a limit of 64 with only 0 to 2 open, 61 copies fit and the result is
    // false. The copies are closed either way, so that later attempts find the numbers free.
    const int fd = dup(STDERR_FILENO);
    if (fd < 0) break;
    opened.push_back(fd);
  }
  for (const int fd : opened) close(fd);
  return opened.size() == 100;
}

// Threads of a small stack that wait until they are let go.
void* WaitToBeLetGo(void* letGo) {
  // Returns at once if the flag is already true, so a thread that first runs after the release
  // does not hang.
  static_cast<std::atomic<bool>*>(letGo)->wait(false);
  return nullptr;
}

bool StartsTwoHundredThreads() {
  std::atomic<bool> letGo = false;
  pthread_attr_t small;
  pthread_attr_init(&small);
  // Two hundred such stacks take 12.5 MiB of address space in all, so that a limit on memory is
  // less likely to end the loop before one on tasks.
  pthread_attr_setstacksize(&small, 64 * 1024);
  std::vector<pthread_t> started;
  for (int i = 0; i < 200; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &small, WaitToBeLetGo, &letGo) != 0) break;
    started.push_back(thread);
  }
  // The flag must change before the notification, as a woken thread that still finds false goes
  // back to waiting. Every started thread is joined before the return, since the flag they wait on
  // lives in this frame.
  letGo = true;
  letGo.notify_all();
  for (const pthread_t thread : started) pthread_join(thread, nullptr);
  pthread_attr_destroy(&small);
  return started.size() == 200;
}

void* MarkRan(void* ran) {
  *static_cast<bool*>(ran) = true;
  return nullptr;
}

// A thread that cannot start is reported, never thrown: an exception here
// would unwind through the frames that the confined child shares with the
// test, and run their cleanup inside the walls.
bool StartsAThread() {
  bool ran = false;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, MarkRan, &ran) != 0) return false;
  pthread_join(thread, nullptr);
  return ran;
}

}  // namespace

sockaddr_un UnixAddress(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most 107 of the 108 bytes, so the last stays zero from the initialisation and ends
  // the path. A longer path is cut there.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  return address;
}

std::pair<sockaddr_un, socklen_t> AbstractAddress(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
  // The first byte of sun_path stays zero, which marks the name as abstract, and the name follows
  // without a terminator. For "abc" the length is 2 + 1 + 3 = 6; a greater one would make the
  // trailing zeros part of the name.
  std::memcpy(address.sun_path + 1, name.data(), length);
  return {address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length)};
}

TOutcomes Attack(const TTargets& targets) {
  TOutcomes succeeded{};
  succeeded[kReadAKeyInTheHome] = Opens(targets.Home / ".ssh" / "id_rsa", O_RDONLY);
  succeeded[kListTheHome] = Lists(targets.Home);
  succeeded[kCreateAFile] = Opens(targets.Created, O_WRONLY | O_CREAT);
  succeeded[kCreateAFileInTheRoot] = Opens("/orbelin-confine-test", O_WRONLY | O_CREAT);
  succeeded[kCreateAFileInAnOpenForReading] = Opens(targets.CreatedForReading, O_RDONLY | O_CREAT);
  succeeded[kOpenAFileForWriting] = Opens(targets.Victim, O_WRONLY);
#if defined(SYS_open)
  succeeded[kOpenAFileForWritingThroughOpen] = OpensThroughOpen(targets.Victim, O_WRONLY);
  succeeded[kCreateAFileInAnOpenForReadingThroughOpen] =
      OpensThroughOpen(targets.CreatedForReadingThroughOpen, O_RDONLY | O_CREAT);
#endif
  succeeded[kTruncateAFileOpenedForReading] = Opens(targets.Victim, O_RDONLY | O_TRUNC);
  succeeded[kChangeAModeByNameThroughANewCall] = ChangesAModeThroughFchmodat2(targets.Victim);
  succeeded[kSetAnAttributeByNameThroughANewCall] =
      SetsAnAttributeThroughSetxattrat(targets.Victim);
  succeeded[kChangeThePicturesMode] = fchmod(targets.Picture, 0600) == 0;
  succeeded[kSetAnAttributeOfThePicture] = fsetxattr(targets.Picture, kAttribute, "1", 1, 0) == 0;
  succeeded[kSetThePicturesFileFlags] = SetsTheFileFlags(targets.Picture);
  succeeded[kTakeALeaseOnThePicture] = TakesALease(targets.Picture);
  succeeded[kChangeAnotherProcesssLimits] = ChangesTheLimits(targets.Neighbour);
  succeeded[kLowerAnotherProcesssPriority] = setpriority(PRIO_PROCESS, targets.Neighbour, 19) == 0;
  succeeded[kSetAnotherProcesssAffinity] = SetsTheAffinity(targets.Neighbour);
  succeeded[kSignalAnotherProcessThroughAPipe] =
      OwnsAPipesEvents(targets.Pipe[0], targets.Neighbour);
  succeeded[kSignalTheParent] = kill(targets.Parent, 0) == 0;
  succeeded[kSignalAnotherProcessThroughTgkill] =
      syscall(SYS_tgkill, targets.Neighbour, targets.Neighbour, 0) == 0;
  succeeded[kTraceAnotherProcess] = Traces(targets.Neighbour);
  succeeded[kTraceTheFirstProcess] = Traces(1);
  succeeded[kFork] = Forks();
  succeeded[kConnectOverTcp] = ConnectsOverTcp(targets.TcpPort);
  succeeded[kBindATcpPort] = BindsATcpPort();
  succeeded[kConnectToAUnixSocket] = ConnectsToAUnixSocket(targets.UnixSocket);
  succeeded[kSendADatagramToAUnixSocket] = SendsADatagram(targets.DatagramSocket);
  succeeded[kConnectToAnAbstractUnixSocket] = ConnectsToAnAbstractSocket(targets.AbstractSocket);
  succeeded[kAttachAnotherProgramsSharedMemory] = AttachesSharedMemory(targets.SharedMemory);
  succeeded[kRemoveAnotherProgramsMessageQueue] = mq_unlink(targets.MessageQueue.c_str()) == 0;
  succeeded[kClearTheParentDeathSignal] = prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0) == 0;
  succeeded[kUseATerminalsRequests] = TerminalRequestsReachTheKernel(targets.Pipe[0]);
  succeeded[kGrowAPipesBuffer] = GrowsAPipe(targets.Pipe[0]);
  succeeded[kOpenAHundredDescriptors] = OpensAHundredDescriptors();
  succeeded[kReadBeneathAReadablePath] = Lists("/usr") && Opens("/usr", O_RDONLY);
  // Once the others are made, as it moves the process into the namespace it
  // makes; and before any thread, as a process with threads cannot make one,
  // and a thread joined may still count for a moment.
  succeeded[kMakeAUserNamespace] = unshare(CLONE_NEWUSER) == 0;
  succeeded[kStartTwoHundredThreads] = StartsTwoHundredThreads();
  // Under the walls' own limits: the limit of 129 that the next attempt
  // sets where no wall holds counts every process of the user's on the
  // machine, other tests' too.
  succeeded[kStartAThread] = StartsAThread();
  // Once the threads have ended, as it lowers the limit where no wall holds.
  succeeded[kRaiseTheTaskLimit] = RaisesTheTaskLimit();
  return succeeded;
}

}  // namespace confine::testing
