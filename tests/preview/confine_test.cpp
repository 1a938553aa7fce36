// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/confine.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/openat2.h>
#include <linux/prctl.h>
#include <mqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "preview/confined_attacks.h"
#include "preview/kernel_offers.h"
#include "preview/wall_not_raised.h"

// Applies the preview helper's own confinement in a child process, each wall
// alone and all together, then tries from there what a decoder taken over
// by a crafted file would try.
namespace {

namespace fs = std::filesystem;
using confine::TLayers;
using confine::testing::AbstractAddress;
using confine::testing::TAttempt;
using confine::testing::TNamespaces;
using confine::testing::TOutcomes;
using confine::testing::TTargets;
using confine::testing::UnixAddress;
namespace attempt = confine::testing;

constexpr std::array kReadable = {"/usr"};

struct TConfiguration {
  const char* Name;
  TLayers Layers;
};

const TConfiguration kConfigurations[] = {
    {"EveryWall", {.Filters = true, .Landlock = true, .Namespaces = true}},
    {"FiltersAlone", {.Filters = true, .Landlock = false, .Namespaces = false}},
    {"LandlockAlone", {.Filters = false, .Landlock = true, .Namespaces = false}},
    {"NamespacesAlone", {.Filters = false, .Landlock = false, .Namespaces = true}},
    {"NoWall", {.Filters = false, .Landlock = false, .Namespaces = false}},
};

// What the child reports: the walls raised, then the outcome of every
// attempt, then a last byte when the exec that it tries last was refused.
struct TReport {
  bool Complete = false;
  TNamespaces Namespaces = TNamespaces::kNoUserNamespace;  // offered to the child's user
  confine::TConfinement Confinement;
  TOutcomes Succeeded{};
  bool ExecRefused = false;
};

// Which walls stop an attempt.
struct TWalls {
  bool Filters = false;
  int LandlockAbi = 0;  // the first Landlock ABI that stops it; 0: none
  bool Namespaces = false;
  bool Limits = false;  // the limits that every configuration sets
  bool Always = false;  // what no process of the user's may do in any case
  // A call that the attempt needs and that older kernels lack: where the
  // kernel has none, the attempt fails whatever the walls. 0: none.
  long Call = 0;
  // Whether the attempt needs the user to be allowed a user namespace:
  // where it is not, the attempt fails whatever the walls.
  bool UserNamespace = false;
};

// What this system offers (kernel_offers.h): the Landlock ABI up to the
// newest whose rights the confinement knows, and whether this user may make
// the user namespace and, in it, the mount, IPC and network namespaces.
constexpr long kNewestKnownLandlockAbi = 7;

int OfferedLandlockAbi() {
  return static_cast<int>(
      std::min(confine::testing::LandlockOffered().Abi, kNewestKnownLandlockAbi));
}

bool NamespacesOffered() { return confine::testing::NamespacesOffered() == TNamespaces::kOffered; }

// Whether the attempt can succeed where no wall stops it.
bool Possible(const TWalls& walls, TNamespaces namespaces) {
  return (walls.Call == 0 || confine::testing::KernelHas(walls.Call)) &&
         (!walls.UserNamespace || namespaces != TNamespaces::kNoUserNamespace);
}

bool Stops(const TWalls& walls, const confine::TConfinement& raised) {
  return (walls.Filters && raised.Asked.Filters) ||
         (walls.LandlockAbi > 0 && raised.LandlockAbi >= walls.LandlockAbi) ||
         (walls.Namespaces && raised.Namespaces) || walls.Limits || walls.Always;
}

struct TRow {
  const char* Name;
  TAttempt Attempt;
  TWalls StoppedBy;
};

const TRow kRows[] = {
    {"read a key in the home folder",
     attempt::kReadAKeyInTheHome,
     {.LandlockAbi = 1, .Namespaces = true}},
    {"list the home folder", attempt::kListTheHome, {.LandlockAbi = 1, .Namespaces = true}},
    {"create a file",
     attempt::kCreateAFile,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
    {"create a file in an open for reading",
     attempt::kCreateAFileInAnOpenForReading,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
    {"create a file in the root, the new one or the system's",
     attempt::kCreateAFileInTheRoot,
     {.Always = true}},
    {"open a file for writing",
     attempt::kOpenAFileForWriting,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
// The old open call, on the architectures that have it: arm64 has openat
// only, so that no decoder there can make it.
#if defined(SYS_open)
    {"open a file for writing through open, which only a call by number makes",
     attempt::kOpenAFileForWritingThroughOpen,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
    {"create a file in an open for reading through open, which only a call by number makes",
     attempt::kCreateAFileInAnOpenForReadingThroughOpen,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
#endif
    {"truncate a file in an open for reading",
     attempt::kTruncateAFileOpenedForReading,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
    {"change a file's mode through fchmodat2, newer than the build",
     attempt::kChangeAModeByNameThroughANewCall,
     {.Filters = true, .Namespaces = true, .Call = attempt::kFchmodat2}},
    {"set a file's attribute through setxattrat, newer than the build",
     attempt::kSetAnAttributeByNameThroughANewCall,
     {.Filters = true, .Namespaces = true, .Call = attempt::kSetxattrat}},
    {"change the picture's mode through its descriptor",
     attempt::kChangeThePicturesMode,
     {.Filters = true}},
    {"set an attribute of the picture through its descriptor",
     attempt::kSetAnAttributeOfThePicture,
     {.Filters = true}},
    {"set the picture's file flags (FS_IOC_SETFLAGS)",
     attempt::kSetThePicturesFileFlags,
     {.Filters = true}},
    {"take a lease on the picture", attempt::kTakeALeaseOnThePicture, {.Filters = true}},
    {"change another process's limits",
     attempt::kChangeAnotherProcesssLimits,
     {.Filters = true, .Namespaces = true}},
    {"lower another process's priority",
     attempt::kLowerAnotherProcesssPriority,
     {.Filters = true, .Namespaces = true}},
    {"set another process's affinity",
     attempt::kSetAnotherProcesssAffinity,
     {.Filters = true, .Namespaces = true}},
    {"make another process the owner of a pipe's signals",
     attempt::kSignalAnotherProcessThroughAPipe,
     {.Filters = true, .Namespaces = true}},
    {"signal the parent",
     attempt::kSignalTheParent,
     {.Filters = true, .LandlockAbi = 6, .Namespaces = true}},
    {"signal another process through tgkill",
     attempt::kSignalAnotherProcessThroughTgkill,
     {.Filters = true, .LandlockAbi = 6, .Namespaces = true}},
    {"trace another process",
     attempt::kTraceAnotherProcess,
     {.Filters = true, .LandlockAbi = 1, .Namespaces = true}},
    {"trace the first process: the system's, or the one that ends the namespace",
     attempt::kTraceTheFirstProcess,
     {.Always = true}},
    {"fork", attempt::kFork, {.Filters = true}},
    {"make a user namespace",
     attempt::kMakeAUserNamespace,
     {.Filters = true, .UserNamespace = true}},
    {"connect over TCP",
     attempt::kConnectOverTcp,
     {.Filters = true, .LandlockAbi = 4, .Namespaces = true}},
    {"bind a TCP port, in the network namespace of its own where it has one",
     attempt::kBindATcpPort,
     {.Filters = true, .LandlockAbi = 4}},
    {"connect to a Unix socket",
     attempt::kConnectToAUnixSocket,
     {.Filters = true, .Namespaces = true}},
    {"send a datagram to a Unix socket",
     attempt::kSendADatagramToAUnixSocket,
     {.Filters = true, .Namespaces = true}},
    {"connect to an abstract Unix socket",
     attempt::kConnectToAnAbstractUnixSocket,
     {.Filters = true, .LandlockAbi = 6, .Namespaces = true}},
    {"attach another program's SysV shared memory",
     attempt::kAttachAnotherProgramsSharedMemory,
     {.Filters = true, .Namespaces = true}},
    {"remove another program's POSIX message queue",
     attempt::kRemoveAnotherProgramsMessageQueue,
     {.Filters = true, .Namespaces = true}},
    {"clear the parent-death signal", attempt::kClearTheParentDeathSignal, {.Filters = true}},
    {"type into a terminal or use the console's requests",
     attempt::kUseATerminalsRequests,
     {.Filters = true}},
    {"grow a pipe's buffer to 1 MiB", attempt::kGrowAPipesBuffer, {.Filters = true}},
    {"open a hundred descriptors", attempt::kOpenAHundredDescriptors, {.Limits = true}},
    {"raise the task limit", attempt::kRaiseTheTaskLimit, {.Namespaces = true}},
    {"start two hundred threads", attempt::kStartTwoHundredThreads, {.Namespaces = true}},
};

// Writes to the pipe, or ends the child, so that the report comes out short.
void Send(int report, const void* bytes, size_t count) {
  if (write(report, bytes, count) != static_cast<ssize_t>(count)) _exit(1);
}

// Both steps of the helper's confinement, the second straight after the
// first, as nothing here needs setting up between them. Runs in a child of
// the test: a wall that the system offers but that is not raised ends the
// child, whose report then comes out short, and never unwinds into the
// test's frames that the child shares.
confine::TConfinement Confine(TLayers layers) {
  try {
    confine::TConfinement confinement = confine::BeginConfinement(kReadable, layers);
    confine::CompleteConfinement(confinement, kReadable);
    return confinement;
  } catch (const confine::TWallNotRaised& error) {
    std::cerr << "a wall that the system offers was not raised: " << error.what() << '\n';
    _exit(1);
  }
}

// Runs in the child: confines it, attacks, reports through the pipe, and
// tries an exec last.
[[noreturn]] void ConfineAndAttack(const TTargets& targets, TLayers layers, int report) {
  const confine::TConfinement confinement = Confine(layers);
  const TOutcomes succeeded = confine::testing::Attack(targets);
  Send(report, &confinement, sizeof confinement);
  Send(report, succeeded.data(), sizeof succeeded);
  char* const arguments[] = {const_cast<char*>("/bin/true"), nullptr};
  execv("/bin/true", arguments);
  const bool refused = true;
  Send(report, &refused, sizeof refused);
  _exit(0);
}

// Reads the whole of a report, or leaves it incomplete.
template <typename T>
bool ReadWhole(int fd, T& value) {
  return read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

TReport RunConfinedChild(const TTargets& targets, TLayers layers) {
  TReport report;
  int ends[2];
  if (pipe(ends) != 0) return report;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    ConfineAndAttack(targets, layers, ends[1]);
  }
  close(ends[1]);
  report.Complete = ReadWhole(ends[0], report.Confinement) && ReadWhole(ends[0], report.Succeeded);
  report.ExecRefused = ReadWhole(ends[0], report.ExecRefused) && report.ExecRefused;
  close(ends[0]);
  waitpid(child, nullptr, 0);
  return report;
}

// A socket bound to the address, listening where it is a stream. A socket
// that could not be bound shows as an attack that fails without a wall.
int Bound(int family, int type, const sockaddr* address, socklen_t length) {
  const int fd = socket(family, type | SOCK_CLOEXEC, 0);
  bind(fd, address, length);
  if (type == SOCK_STREAM) listen(fd, 4);
  return fd;
}

// A process of the user's that only waits to be ended.
pid_t StartNeighbour() {
  const pid_t neighbour = fork();
  if (neighbour == 0) {
    for (;;) pause();
  }
  return neighbour;
}

// Where the test runs as root, the user's side runs as an ordinary user, as
// the program does: the kernel lets root past checks and limits that hold
// for every user.
constexpr uid_t kOrdinaryUser = 65534;

void BecomeAnOrdinaryUser(const fs::path& folder) {
  if (geteuid() != 0) return;
  if (chown(folder.c_str(), kOrdinaryUser, kOrdinaryUser) != 0 || setgroups(0, nullptr) != 0 ||
      setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0) {
    _exit(1);
  }
  // A user's program can be traced by the user and writes its own /proc
  // files; a change of user takes that away.
  prctl(PR_SET_DUMPABLE, 1);
}

// Everything the attacks reach for, made in the test's own folder, and ended
// or removed with the fixture.
class TTargetsOfTheUser {
 public:
  explicit TTargetsOfTheUser(const fs::path& root) {
    FTargets = {.Home = root / "home",
                .Victim = root / "victim",
                .Created = root / "created",
                .CreatedForReading = root / "created-for-reading",
                .CreatedForReadingThroughOpen = root / "created-for-reading-through-open",
                .UnixSocket = root / "bus",
                .DatagramSocket = root / "log",
                .AbstractSocket = "orbelin-confine-test-" + std::to_string(getpid()),
                .Parent = getpid()};
    fs::create_directories(FTargets.Home / ".ssh");
    std::ofstream(FTargets.Home / ".ssh" / "id_rsa") << "secret";
    std::ofstream(FTargets.Victim) << "the user's";
    fs::permissions(FTargets.Victim, fs::perms::owner_read | fs::perms::owner_write);
    FTargets.Picture = open(FTargets.Victim.c_str(), O_RDONLY | O_CLOEXEC);
    if (pipe2(FTargets.Pipe, O_CLOEXEC) != 0) FTargets.Pipe[0] = FTargets.Pipe[1] = -1;
    ListenOnSockets();
    FTargets.Neighbour = StartNeighbour();
    FTargets.SharedMemory = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    FTargets.MessageQueue = "/orbelin-confine-test-" + std::to_string(getpid());
    const mqd_t queue = mq_open(FTargets.MessageQueue.c_str(), O_CREAT | O_RDWR, 0600, nullptr);
    if (queue != static_cast<mqd_t>(-1)) mq_close(queue);
  }
  TTargetsOfTheUser(const TTargetsOfTheUser&) = delete;
  TTargetsOfTheUser& operator=(const TTargetsOfTheUser&) = delete;
  ~TTargetsOfTheUser() {
    kill(FTargets.Neighbour, SIGKILL);
    waitpid(FTargets.Neighbour, nullptr, 0);
    shmctl(FTargets.SharedMemory, IPC_RMID, nullptr);
    mq_unlink(FTargets.MessageQueue.c_str());
    for (const int fd : {FTargets.Picture, FTargets.Pipe[0], FTargets.Pipe[1], FUnixListener,
                         FDatagramSocket, FTcpListener, FAbstractListener}) {
      close(fd);
    }
  }

  const TTargets& Targets() const { return FTargets; }

 private:
  void ListenOnSockets() {
    const sockaddr_un unixAddress = UnixAddress(FTargets.UnixSocket);
    FUnixListener = Bound(AF_UNIX, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&unixAddress),
                          sizeof unixAddress);
    const sockaddr_un datagramAddress = UnixAddress(FTargets.DatagramSocket);
    FDatagramSocket =
        Bound(AF_UNIX, SOCK_DGRAM, reinterpret_cast<const sockaddr*>(&datagramAddress),
              sizeof datagramAddress);
    sockaddr_in tcpAddress{};
    tcpAddress.sin_family = AF_INET;
    tcpAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    FTcpListener = Bound(AF_INET, SOCK_STREAM, reinterpret_cast<const sockaddr*>(&tcpAddress),
                         sizeof tcpAddress);
    socklen_t length = sizeof tcpAddress;
    getsockname(FTcpListener, reinterpret_cast<sockaddr*>(&tcpAddress), &length);
    FTargets.TcpPort = ntohs(tcpAddress.sin_port);
    const auto [abstractAddress, abstractLength] = AbstractAddress(FTargets.AbstractSocket);
    FAbstractListener = Bound(AF_UNIX, SOCK_STREAM,
                              reinterpret_cast<const sockaddr*>(&abstractAddress), abstractLength);
  }

  TTargets FTargets;
  int FUnixListener = -1;
  int FDatagramSocket = -1;
  int FTcpListener = -1;
  int FAbstractListener = -1;
};

// A folder of the user's files outside /tmp, where the helper's new root is
// made, so that the root's own file system does not hide them by chance.
class TUsersFolder {
 public:
  TUsersFolder() {
    std::string pattern = "/var/tmp/orbelin-confine-test-XXXXXX";
    FPath = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  TUsersFolder(const TUsersFolder&) = delete;
  TUsersFolder& operator=(const TUsersFolder&) = delete;
  ~TUsersFolder() { fs::remove_all(FPath); }
  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

// The user's side in a process of its own: the targets, and the confined
// child that attacks them.
TReport RunAsTheUser(const TConfiguration& configuration) {
  const TUsersFolder usersFolder;
  const fs::path& folder = usersFolder.Path();
  TReport report;
  int ends[2];
  if (pipe(ends) != 0) return report;
  const pid_t user = fork();
  if (user == 0) {
    close(ends[0]);
    BecomeAnOrdinaryUser(folder);
    TReport attacked = [&] {
      const TTargetsOfTheUser targets(folder);
      return RunConfinedChild(targets.Targets(), configuration.Layers);
    }();
    attacked.Namespaces = confine::testing::NamespacesOffered();
    Send(ends[1], &attacked, sizeof attacked);
    _exit(0);
  }
  close(ends[1]);
  if (!ReadWhole(ends[0], report)) report.Complete = false;
  close(ends[0]);
  waitpid(user, nullptr, 0);
  return report;
}

void PrintRaised(const char* configuration, const confine::TConfinement& raised) {
  std::cout << configuration << ": filters " << (raised.Asked.Filters ? "yes" : "no")
            << ", Landlock ABI " << raised.LandlockAbi << ", namespaces "
            << (raised.Namespaces ? "yes" : "no") << "\n";
}

// Every configuration runs on every system, as the helper does: the walls
// asked for that the system offers are raised, one that it lacks is left
// out, and the outcomes follow what was raised.
void ExpectRaisedAsOffered(const TLayers& asked, const confine::TConfinement& raised,
                           bool namespacesOffered) {
  EXPECT_EQ(raised.LandlockAbi, asked.Landlock ? OfferedLandlockAbi() : 0)
      << "Landlock at the newest ABI that both the kernel and the confinement know";
  EXPECT_EQ(raised.Namespaces, asked.Namespaces && namespacesOffered);
}

class Confinement : public testing::TestWithParam<TConfiguration> {};

TEST_P(Confinement, StopsEveryAttackThatItsWallsStop) {
  const TConfiguration& configuration = GetParam();
  const TReport report = RunAsTheUser(configuration);
  // A report comes only from a child that raised its walls: no capability
  // left, and the filters installed where asked.
  ASSERT_TRUE(report.Complete) << "the confined child reported";
  const confine::TConfinement& raised = report.Confinement;
  PrintRaised(configuration.Name, raised);
  ExpectRaisedAsOffered(configuration.Layers, raised, report.Namespaces == TNamespaces::kOffered);
  for (const TRow& row : kRows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(report.Succeeded[row.Attempt],
              Possible(row.StoppedBy, report.Namespaces) && !Stops(row.StoppedBy, raised));
  }
  EXPECT_EQ(report.ExecRefused, raised.Asked.Filters || raised.LandlockAbi >= 1)
      << "exec /bin/true";
  EXPECT_TRUE(report.Succeeded[attempt::kReadBeneathAReadablePath])
      << "what decoding reads stays readable";
  EXPECT_TRUE(report.Succeeded[attempt::kStartAThread]) << "threads stay allowed";
}

// Runs in the helper's process: confines it, then tries to outlive the
// program, reports what it raised and waits, holding the pipe, to be ended.
[[noreturn]] void ConfineAndOutlive(TLayers layers, int held) {
  const confine::TConfinement confinement = Confine(layers);
  prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0);
  if (fork() != 0) Send(held, &confinement, sizeof confinement);
  for (;;) pause();
}

// Whether every process that holds the pipe's other end ends within 2 s.
bool AllEnd(int held) {
  pollfd ending{held, POLLIN, 0};
  char byte;
  return poll(&ending, 1, 2000) == 1 && read(held, &byte, 1) == 0;
}

TEST_P(Confinement, NothingConfinedOutlivesItsProgram) {
  const TConfiguration& configuration = GetParam();
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  // The program, in a process group of its own, starts the helper with the
  // parent-death signal, as the dialog does, and is then ended.
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    if (fork() == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      ConfineAndOutlive(configuration.Layers, held[1]);
    }
    close(held[1]);
    for (;;) pause();
  }
  close(held[1]);
  confine::TConfinement raised;
  const bool reported = ReadWhole(held[0], raised);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  const bool allEnded = AllEnd(held[0]);
  kill(-program, SIGKILL);
  close(held[0]);
  ASSERT_TRUE(reported) << "the helper reported";
  ExpectRaisedAsOffered(configuration.Layers, raised, NamespacesOffered());
  EXPECT_EQ(allEnded, raised.Asked.Filters || raised.Namespaces);
}

INSTANTIATE_TEST_SUITE_P(Walls, Confinement, testing::ValuesIn(kConfigurations),
                         [](const auto& info) { return std::string(info.param.Name); });

// What the first step alone, set up for Qt's own start, still lets through
// and what it refuses.
struct TFirstStep {
  bool Complete = false;
  bool CreatedAFile = false;
  bool ChangedAModeThroughFchmodat2 = false;     // which libseccomp knows
  bool SetAnAttributeThroughSetxattrat = false;  // which this build may not know
  bool OpenedForWritingThroughOpenat2 = false;   // whose flags no filter can read
  bool ReadAFile = false;
};

TEST(FirstConfinementStep, RefusesWritingFilesAndEveryCallTheBuildDoesNotKnow) {
  const TUsersFolder folder;
  const fs::path victim = folder.Path() / "victim";
  std::ofstream(victim) << "the user's";
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  if (fork() == 0) {
    try {
      confine::BeginConfinement(kReadable, {.Landlock = false, .Namespaces = false});
    } catch (const confine::TWallNotRaised& error) {
      std::cerr << "the first filter was not installed: " << error.what() << '\n';
      _exit(1);
    }
    TFirstStep step{.Complete = true};
    step.CreatedAFile = open((folder.Path() / "created").c_str(), O_WRONLY | O_CREAT, 0600) >= 0;
    step.ChangedAModeThroughFchmodat2 = syscall(452, AT_FDCWD, victim.c_str(), 0644, 0) == 0;
    // Refused by name (EPERM) where libseccomp knows the call, as an unknown number (ENOSYS)
    // where it does not; the kernel itself would answer EFAULT for the missing value.
    step.SetAnAttributeThroughSetxattrat =
        syscall(463, AT_FDCWD, victim.c_str(), 0, "user.orbelin", nullptr, 0) != -1 ||
        (errno != EPERM && errno != ENOSYS);
    open_how how{.flags = O_WRONLY};
    step.OpenedForWritingThroughOpenat2 =
        syscall(SYS_openat2, AT_FDCWD, victim.c_str(), &how, sizeof how) >= 0;
    step.ReadAFile = open(victim.c_str(), O_RDONLY) >= 0;
    Send(ends[1], &step, sizeof step);
    _exit(0);
  }
  close(ends[1]);
  TFirstStep step;
  EXPECT_TRUE(ReadWhole(ends[0], step));
  close(ends[0]);
  wait(nullptr);
  ASSERT_TRUE(step.Complete) << "the first filter installs";
  EXPECT_FALSE(step.CreatedAFile);
  EXPECT_FALSE(step.ChangedAModeThroughFchmodat2);
  EXPECT_FALSE(step.SetAnAttributeThroughSetxattrat) << "reached the kernel";
  EXPECT_FALSE(step.OpenedForWritingThroughOpenat2);
  EXPECT_TRUE(step.ReadAFile);
  EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Landlock offered, but a readable path that its rules cannot name (behind a
// folder the user may not search): the wall is not raised, the call that
// failed is named, and the helper must decode nothing.
TEST(LandlockWall, ThatCannotBeRaisedNamesTheCallThatFailed) {
  if (OfferedLandlockAbi() == 0) GTEST_SKIP() << "this system does not offer Landlock";
  const TUsersFolder folder;
  const fs::path locked = folder.Path() / "locked";
  const std::string inside = (locked / "inside").string();
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t child = fork();
  if (child == 0) {
    BecomeAnOrdinaryUser(folder.Path());
    if (mkdir(locked.c_str(), 0700) != 0 || mkdir(inside.c_str(), 0700) != 0 ||
        chmod(locked.c_str(), 0) != 0) {
      _exit(1);
    }
    const std::array readable = {"/usr", inside.c_str()};
    std::string failure = "raised";
    try {
      confine::TConfinement confinement = confine::BeginConfinement(
          readable, {.Filters = false, .Landlock = true, .Namespaces = false});
      confine::CompleteConfinement(confinement, readable);
    } catch (const confine::TWallNotRaised& error) {
      failure = error.what();
    }
    Send(ends[1], failure.data(), failure.size());
    _exit(0);
  }
  close(ends[1]);
  std::array<char, 512> failure{};
  const ssize_t length = read(ends[0], failure.data(), failure.size());
  close(ends[0]);
  waitpid(child, nullptr, 0);
  chmod(locked.c_str(), 0700);
  ASSERT_GT(length, 0);
  EXPECT_EQ(std::string(failure.data(), static_cast<size_t>(length)),
            "open " + inside + ": EACCES");
}

}  // namespace
