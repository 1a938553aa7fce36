// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/confine.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace confine {
namespace {

// ---- Capabilities

// Empties the bounding set (where the namespace lets it), the ambient set
// and the effective, permitted and inheritable sets.
bool DropAllCapabilities() {
  for (int capability = 0; capability <= CAP_LAST_CAP; ++capability) {
    prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
  }
  prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
  return syscall(SYS_capset, &header, none) == 0;
}

// ---- Landlock, by the ABI the kernel offers. The structures and rights are
// spelled out here, as the system's headers may be older than the kernel.

struct TRulesetAttr {
  uint64_t HandledAccessFs = 0;
  uint64_t HandledAccessNet = 0;
  uint64_t Scoped = 0;
};

struct [[gnu::packed]] TPathBeneathAttr {
  uint64_t AllowedAccess = 0;
  int32_t ParentFd = -1;
};

constexpr uint32_t kCreateRulesetVersion = 1;
constexpr int kRulePathBeneath = 1;
constexpr uint64_t kReadFile = 1 << 2;
constexpr uint64_t kReadDir = 1 << 3;
constexpr uint64_t kNetBindTcp = 1 << 0;
constexpr uint64_t kNetConnectTcp = 1 << 1;
constexpr uint64_t kScopeAbstractUnixSocket = 1 << 0;
constexpr uint64_t kScopeSignal = 1 << 1;
// The newest ABI whose rights this file knows.
constexpr int kNewestKnownAbi = 7;

// Every file-system right of the ABI: 13 in the first, then refer (2),
// truncate (3) and device ioctl (5).
uint64_t FileSystemRights(int abi) {
  int rights = 13;
  if (abi >= 2) ++rights;
  if (abi >= 3) ++rights;
  if (abi >= 5) ++rights;
  return (uint64_t{1} << rights) - 1;
}

TRulesetAttr RulesetFor(int abi) {
  TRulesetAttr ruleset;
  ruleset.HandledAccessFs = FileSystemRights(abi);
  if (abi >= 4) ruleset.HandledAccessNet = kNetBindTcp | kNetConnectTcp;
  if (abi >= 6) ruleset.Scoped = kScopeAbstractUnixSocket | kScopeSignal;
  return ruleset;
}

// Lets the path be read, and listed when it is a folder; a path that does
// not exist is left out.
bool AllowReading(int ruleset, const char* path) {
  const int fd = open(path, O_PATH | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat status {};
  bool added = false;
  if (fstat(fd, &status) == 0) {
    const TPathBeneathAttr rule{S_ISDIR(status.st_mode) ? kReadFile | kReadDir : kReadFile, fd};
    added = syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0) == 0;
  }
  close(fd);
  return added;
}

// The Landlock ABI whose rules now hold, or 0 when the kernel has none.
int RestrictFileSystem(std::span<const char* const> readablePaths) {
  const long offered = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
  if (offered < 1) return 0;
  const int abi = offered > kNewestKnownAbi ? kNewestKnownAbi : static_cast<int>(offered);
  const TRulesetAttr attr = RulesetFor(abi);
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0) return 0;
  bool ruled = true;
  for (const char* path : readablePaths) ruled = AllowReading(ruleset, path) && ruled;
  const bool restricted = ruled && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(ruleset);
  return restricted ? abi : 0;
}

// ---- The system-call filters (seccomp-bpf)
//
// A deny-list: the helper runs Qt, FreeType, fontconfig, libwmf and
// libemf2svg, whose system calls change with their versions and the C
// library's, and an allow-list that missed one would lose previews without a
// word. What reaches beyond the process is a short, stable list, and it is
// what the filters refuse: new sockets, other processes (created, executed,
// traced, read or signalled), namespaces and mounts, the kernel interfaces
// that have been ways in (bpf, perf events, userfaultfd, io_uring, keys,
// typing into a terminal), and every call that creates, writes, changes or
// removes a file. Landlock keeps the reading to what decoding needs.

using TProgram = std::vector<sock_filter>;

constexpr uint32_t kAllow = SECCOMP_RET_ALLOW;
constexpr uint32_t kRefuse = SECCOMP_RET_ERRNO | EPERM;
// Calls whose arguments a filter cannot read (they lie in memory) are made
// to look absent; the C library then falls back to the older call.
constexpr uint32_t kAbsent = SECCOMP_RET_ERRNO | ENOSYS;

#if defined(__x86_64__)
constexpr uint32_t kArchitecture = AUDIT_ARCH_X86_64;
constexpr uint32_t kX32CallBit = 0x40000000;
#else
#error "The preview helper's system-call filters know x86-64's calls only"
#endif

constexpr uint32_t kNumber = offsetof(seccomp_data, nr);
constexpr uint32_t kArchitectureField = offsetof(seccomp_data, arch);

// The low 32 bits of an argument: every argument tested here is an int or
// an unsigned int, of which the kernel reads no more.
constexpr uint32_t Argument(uint32_t index) {
  return static_cast<uint32_t>(offsetof(seccomp_data, args) + sizeof(uint64_t) * index);
}

sock_filter Load(uint32_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offset); }
sock_filter Return(uint32_t action) { return BPF_STMT(BPF_RET | BPF_K, action); }
// Goes on to the next instruction when the accumulator equals value, else
// skips the given number.
sock_filter IfEqual(uint32_t value, uint8_t otherwiseSkip) {
  return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, otherwiseSkip);
}

// The call answers with the action.
void Answer(TProgram& program, long call, uint32_t action) {
  program.push_back(IfEqual(static_cast<uint32_t>(call), 1));
  program.push_back(Return(action));
}

// A test of a call's argument: whether it equals a value, or has any of a
// value's bits set.
struct TArgumentTest {
  uint16_t Jump;
  uint32_t Value;
};

constexpr TArgumentTest Equals(uint32_t value) { return {BPF_JEQ, value}; }
constexpr TArgumentTest HasAnyBit(uint32_t bits) { return {BPF_JSET, bits}; }

// The call answers whenAny when any of the tests holds for the argument,
// and otherwise otherwise.
void AnswerByArgument(TProgram& program, long call, uint32_t argument,
                      std::initializer_list<TArgumentTest> tests, uint32_t whenAny,
                      uint32_t otherwise) {
  const auto count = static_cast<uint8_t>(tests.size());
  program.push_back(IfEqual(static_cast<uint32_t>(call), count + 3));
  program.push_back(Load(Argument(argument)));
  uint8_t toWhenAny = count;  // past the tests left and the otherwise answer
  for (const TArgumentTest& test : tests) {
    program.push_back(BPF_JUMP(BPF_JMP | test.Jump | BPF_K, test.Value, toWhenAny--, 0));
  }
  program.push_back(Return(otherwise));
  program.push_back(Return(whenAny));
}

void BeginProgram(TProgram& program) {
  // Another architecture's calls have other numbers: the process ends.
  program.push_back(Load(kArchitectureField));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0));
  program.push_back(Return(SECCOMP_RET_KILL_PROCESS));
  program.push_back(Load(kNumber));
  program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, kX32CallBit, 0, 1));
  program.push_back(Return(kRefuse));
}

// Every call that creates, writes, changes or removes a file by its name.
void RefuseWritingFiles(TProgram& program) {
  constexpr uint32_t kWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
  AnswerByArgument(program, SYS_open, 1, {HasAnyBit(kWriting)}, kRefuse, kAllow);
  AnswerByArgument(program, SYS_openat, 2, {HasAnyBit(kWriting)}, kRefuse, kAllow);
  Answer(program, SYS_openat2, kAbsent);
  for (const long call :
       {SYS_creat,     SYS_mkdir,    SYS_mkdirat,   SYS_mknod,       SYS_mknodat,     SYS_unlink,
        SYS_unlinkat,  SYS_rmdir,    SYS_rename,    SYS_renameat,    SYS_renameat2,   SYS_link,
        SYS_linkat,    SYS_symlink,  SYS_symlinkat, SYS_truncate,    SYS_chmod,       SYS_fchmodat,
        SYS_chown,     SYS_lchown,   SYS_fchownat,  SYS_utime,       SYS_utimes,      SYS_utimensat,
        SYS_futimesat, SYS_setxattr, SYS_lsetxattr, SYS_removexattr, SYS_lremovexattr}) {
    Answer(program, call, kRefuse);
  }
}

// The calls that reach beyond the process, by what they reach.
constexpr long kSocketCalls[] = {SYS_socket, SYS_socketpair, SYS_connect, SYS_bind,
                                 SYS_listen, SYS_accept,     SYS_accept4};
constexpr long kOtherProcessCalls[] = {SYS_ptrace,
                                       SYS_process_vm_readv,
                                       SYS_process_vm_writev,
                                       SYS_pidfd_open,
                                       SYS_pidfd_getfd,
                                       SYS_pidfd_send_signal,
                                       SYS_kcmp,
                                       SYS_execve,
                                       SYS_execveat,
                                       SYS_fork,
                                       SYS_vfork,
                                       SYS_tkill};
constexpr long kNamespaceAndMountCalls[] = {
    SYS_unshare, SYS_setns,     SYS_mount,        SYS_umount2, SYS_pivot_root,
    SYS_chroot,  SYS_open_tree, SYS_move_mount,   SYS_fsopen,  SYS_fsconfig,
    SYS_fsmount, SYS_fspick,    SYS_mount_setattr};
constexpr long kKernelInterfaceCalls[] = {SYS_bpf,
                                          SYS_perf_event_open,
                                          SYS_userfaultfd,
                                          SYS_io_uring_setup,
                                          SYS_io_uring_enter,
                                          SYS_io_uring_register,
                                          SYS_keyctl,
                                          SYS_add_key,
                                          SYS_request_key};

void RefuseReachingOut(TProgram& program) {
  for (const auto& calls :
       {std::span<const long>(kSocketCalls), std::span<const long>(kOtherProcessCalls),
        std::span<const long>(kNamespaceAndMountCalls),
        std::span<const long>(kKernelInterfaceCalls)}) {
    for (const long call : calls) Answer(program, call, kRefuse);
  }
  // Threads only: a clone without CLONE_THREAD would be a new process.
  AnswerByArgument(program, SYS_clone, 0, {HasAnyBit(CLONE_THREAD)}, kAllow, kRefuse);
  Answer(program, SYS_clone3, kAbsent);
  // Signals only to itself.
  const auto self = static_cast<uint32_t>(getpid());
  for (const long call : {SYS_kill, SYS_tgkill, SYS_rt_sigqueueinfo, SYS_rt_tgsigqueueinfo}) {
    AnswerByArgument(program, call, 0, {Equals(self)}, kAllow, kRefuse);
  }
  // No typing into the terminal, nor the console's other tricks.
  AnswerByArgument(program, SYS_ioctl, 1, {Equals(TIOCSTI), Equals(TIOCLINUX)}, kRefuse, kAllow);
}

// Installs the program on every thread of the process.
bool Install(TProgram program) {
  program.push_back(Return(kAllow));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &filter) == 0;
}

bool ForbidWritingFiles() {
  TProgram program;
  BeginProgram(program);
  RefuseWritingFiles(program);
  return Install(std::move(program));
}

bool KeepToItself() {
  TProgram program;
  BeginProgram(program);
  RefuseWritingFiles(program);
  RefuseReachingOut(program);
  return Install(std::move(program));
}

}  // namespace

TConfinement BeginConfinement() {
  TConfinement confinement;
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return confinement;
  confinement.Namespaces = unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
  confinement.Seccomp = DropAllCapabilities() && ForbidWritingFiles();
  return confinement;
}

void CompleteConfinement(TConfinement& confinement, std::span<const char* const> readablePaths) {
  if (!confinement.Seccomp) return;
  confinement.LandlockAbi = RestrictFileSystem(readablePaths);
  confinement.Seccomp = KeepToItself();
}

}  // namespace confine
