// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/system_call_filters.h"

#include <fcntl.h>
#include <linux/prctl.h>
#include <sched.h>
#include <seccomp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "preview/wall_not_raised.h"

namespace confine {
namespace {

#if !defined(__x86_64__)
#error "The preview helper's system-call filters are measured on x86-64 only"
#endif

// x86-64's calls are numbered below this; libseccomp names those it knows.
constexpr int kCallNumbers = 1024;
// What every call that a filter does not let through answers: the call looks
// absent, so that a library falls back to an older one where it has one
// (the C library's clone3 to clone).
constexpr uint32_t kAbsent = SCMP_ACT_ERRNO(ENOSYS);
constexpr uint32_t kRefused = SCMP_ACT_ERRNO(EPERM);

constexpr uint64_t kOpensForWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
constexpr uint64_t kNamespaceFlags = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                     CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWTIME;

scmp_arg_cmp Equals(unsigned argument, uint64_t value) { return {argument, SCMP_CMP_EQ, value, 0}; }

// The argument's bits under the mask are exactly value.
scmp_arg_cmp MaskedEquals(unsigned argument, uint64_t mask, uint64_t value) {
  return {argument, SCMP_CMP_MASKED_EQ, mask, value};
}

// One filter being written: everything it does not let through answers
// kAbsent; a call of another architecture ends the process.
class TFilter {
 public:
  TFilter() : FContext(seccomp_init(kAbsent)) {
    Require(FContext != nullptr, "seccomp_init");
    Succeeded(seccomp_attr_set(FContext, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS),
              "seccomp_attr_set");
    Succeeded(seccomp_attr_set(FContext, SCMP_FLTATR_CTL_TSYNC, 1), "seccomp_attr_set");
    // A binary search over the calls instead of a list: the first filter
    // names several hundred.
    Succeeded(seccomp_attr_set(FContext, SCMP_FLTATR_CTL_OPTIMIZE, 2), "seccomp_attr_set");
  }
  TFilter(const TFilter&) = delete;
  TFilter& operator=(const TFilter&) = delete;
  ~TFilter() { seccomp_release(FContext); }

  // The call goes through when every condition holds; rules for the same
  // call add up.
  void Allow(int call, std::initializer_list<scmp_arg_cmp> conditions = {}) {
    Answer(SCMP_ACT_ALLOW, call, conditions);
  }
  void Refuse(int call) { Answer(kRefused, call, {}); }

  // Installs the filter on every thread of the process.
  void Install() {
    if (FResult == 0) Succeeded(seccomp_load(FContext), "seccomp_load");
    if (FResult != 0) throw TWallNotRaised(FFailedCall, nullptr, -FResult);
  }

 private:
  // libseccomp answers 0 or a negated error; the first error is kept.
  void Succeeded(int result, const char* call) {
    if (FResult != 0 || result == 0) return;
    FResult = result;
    FFailedCall = call;
  }
  void Answer(uint32_t action, int call, std::initializer_list<scmp_arg_cmp> conditions) {
    Succeeded(seccomp_rule_add_array(FContext, action, call,
                                     static_cast<unsigned>(conditions.size()), conditions.begin()),
              "seccomp_rule_add");
  }

  scmp_filter_ctx FContext;
  int FResult = 0;
  const char* FFailedCall = "";
};

// ---- The first filter

// Every call that creates, writes, changes or removes a file by its name, or
// changes a file's metadata through a descriptor. By name, so that a call
// that the system's headers do not know yet but libseccomp does is caught.
constexpr std::array kWritingCalls = {
    "creat",       "mkdir",      "mkdirat",     "mknod",        "mknodat",      "unlink",
    "unlinkat",    "rmdir",      "rename",      "renameat",     "renameat2",    "link",
    "linkat",      "symlink",    "symlinkat",   "truncate",     "chmod",        "fchmod",
    "fchmodat",    "fchmodat2",  "chown",       "fchown",       "lchown",       "fchownat",
    "utime",       "utimes",     "utimensat",   "futimesat",    "setxattr",     "lsetxattr",
    "fsetxattr",   "setxattrat", "removexattr", "lremovexattr", "fremovexattr", "removexattrat",
    "file_setattr"};

// Opens by name, allowed below for reading only or not at all.
constexpr std::array kOpeningCalls = {"open", "openat", "openat2"};

// The numbers of the named calls that libseccomp knows for this architecture.
template <size_t N>
std::vector<int> NumbersOf(const std::array<const char*, N>& names) {
  std::vector<int> numbers;
  for (const char* name : names) {
    const int number = seccomp_syscall_resolve_name_arch(SCMP_ARCH_NATIVE, name);
    if (number >= 0) numbers.push_back(number);
  }
  return numbers;
}

bool Known(int call) {
  char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, call);
  std::free(name);
  return name != nullptr;
}

bool Contains(const std::vector<int>& numbers, int call) {
  return std::find(numbers.begin(), numbers.end(), call) != numbers.end();
}

void AllowOpeningForReading(TFilter& filter) {
  filter.Allow(SCMP_SYS(open), {MaskedEquals(1, kOpensForWriting, 0)});
  filter.Allow(SCMP_SYS(openat), {MaskedEquals(2, kOpensForWriting, 0)});
}

// ---- The second filter, call by call with the reason for each

void AllowMemory(TFilter& filter) {
  // The C library's allocator, Qt's images, the loaded libraries' pages.
  for (const int call : {SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap),
                         SCMP_SYS(mprotect), SCMP_SYS(madvise)}) {
    filter.Allow(call);
  }
}

void AllowReadingFiles(TFilter& filter) {
  // The picture on standard input, and the fonts, their configuration and
  // Qt's plugins: reading only (the namespace's root and Landlock hold what
  // can be read).
  AllowOpeningForReading(filter);
  for (const int call :
       {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(close),
        SCMP_SYS(fstat), SCMP_SYS(newfstatat), SCMP_SYS(statx), SCMP_SYS(fstatfs),
        SCMP_SYS(getdents64), SCMP_SYS(readlink), SCMP_SYS(access), SCMP_SYS(fadvise64)}) {
    filter.Allow(call);
  }
  // Descriptor flags only: close-on-exec, non-blocking, duplicates. Not the
  // owner or signal of a descriptor's events, a lease, a lock or a pipe's
  // size, which reach other processes or the kernel's memory.
  for (const int command : {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_DUPFD_CLOEXEC}) {
    filter.Allow(SCMP_SYS(fcntl), {Equals(1, static_cast<uint64_t>(command))});
  }
}

void AllowAnswering(TFilter& filter) {
  // The answer on standard output, Qt's warnings on standard error.
  filter.Allow(SCMP_SYS(write));
  filter.Allow(SCMP_SYS(writev));
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  // In the sanitizers' test builds only: their runtime asks whether memory
  // can be read by writing it into a pipe.
  filter.Allow(SCMP_SYS(pipe));
  filter.Allow(SCMP_SYS(pipe2));
#endif
#endif
}

void AllowThreads(TFilter& filter, uint64_t self) {
  // Threads of this process only (Qt's thread pool scales large pictures):
  // no new process, no namespace.
  filter.Allow(SCMP_SYS(clone), {MaskedEquals(0, CLONE_THREAD | kNamespaceFlags, CLONE_THREAD)});
  // A thread's start and end, and waiting for one another.
  for (const int call : {SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(futex),
                         SCMP_SYS(sched_yield), SCMP_SYS(gettid), SCMP_SYS(exit)}) {
    filter.Allow(call);
  }
  // How many processors this process may use, which sizes the pool.
  filter.Allow(SCMP_SYS(sched_getaffinity), {Equals(0, 0)});
  filter.Allow(SCMP_SYS(sched_getaffinity), {Equals(0, self)});
  // A thread's name, as Qt gives its threads. Not the parent-death signal
  // nor any other process setting.
  filter.Allow(SCMP_SYS(prctl), {Equals(0, PR_SET_NAME)});
  filter.Allow(SCMP_SYS(prctl), {Equals(0, PR_GET_NAME)});
}

void AllowOwnSignals(TFilter& filter, uint64_t self) {
  // Handlers and masks, and the return from a handler.
  for (const int call : {SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn),
                         SCMP_SYS(sigaltstack)}) {
    filter.Allow(call);
  }
  // raise() and abort(), to itself only.
  filter.Allow(SCMP_SYS(tgkill), {Equals(0, self)});
  filter.Allow(SCMP_SYS(kill), {Equals(0, self)});
}

void AllowTimeAndProcessFacts(TFilter& filter, uint64_t self) {
  // Clocks and sleeps where the vDSO does not answer.
  for (const int call : {SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
                         SCMP_SYS(clock_nanosleep), SCMP_SYS(restart_syscall)}) {
    filter.Allow(call);
  }
  // What the libraries ask of the process and the machine: ids, memory
  // (Qt's image allocation), random seeds for their hash tables.
  for (const int call :
       {SCMP_SYS(getpid), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid),
        SCMP_SYS(sysinfo), SCMP_SYS(uname), SCMP_SYS(getrandom)}) {
    filter.Allow(call);
  }
  // Its own limits only, as getrlimit and setrlimit ask them.
  filter.Allow(SCMP_SYS(prlimit64), {Equals(0, 0)});
  filter.Allow(SCMP_SYS(prlimit64), {Equals(0, self)});
  filter.Allow(SCMP_SYS(exit_group));
}

}  // namespace

void ForbidWritingFiles() {
  const std::vector<int> writing = NumbersOf(kWritingCalls);
  const std::vector<int> opening = NumbersOf(kOpeningCalls);
  TFilter filter;
  for (int call = 0; call < kCallNumbers; ++call) {
    if (!Known(call) || Contains(opening, call)) continue;
    if (Contains(writing, call)) {
      filter.Refuse(call);
    } else {
      filter.Allow(call);
    }
  }
  AllowOpeningForReading(filter);
  filter.Install();
}

void AllowOnlyDecoding() {
  const auto self = static_cast<uint64_t>(getpid());
  TFilter filter;
  AllowMemory(filter);
  AllowReadingFiles(filter);
  AllowAnswering(filter);
  AllowThreads(filter, self);
  AllowOwnSignals(filter, self);
  AllowTimeAndProcessFacts(filter, self);
  filter.Install();
}

}  // namespace confine
