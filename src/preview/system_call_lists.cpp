// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/system_call_lists.h"

#include <seccomp.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace confine {
namespace {

using enum TCondition;

std::vector<TCall> Joined(std::initializer_list<std::initializer_list<TCall>> groups) {
  std::vector<TCall> calls;
  for (const auto& group : groups) calls.insert(calls.end(), group.begin(), group.end());
  return calls;
}

// ---- The first filter

// Every architecture's calls that write by name or change metadata.
constexpr std::initializer_list<const char*> kWritingEverywhere = {
    "mkdirat",  "mknodat",   "unlinkat",  "renameat",    "renameat2",    "linkat",      "symlinkat",
    "truncate", "fchmod",    "fchmodat",  "fchmodat2",   "fchown",       "fchownat",    "utimensat",
    "setxattr", "lsetxattr", "fsetxattr", "removexattr", "lremovexattr", "fremovexattr"};
// x86-64's old calls by name, which arm64 has only in their *at forms.
constexpr std::initializer_list<const char*> kWritingOnX86_64 = {
    "creat",   "mkdir", "mknod", "unlink", "rmdir", "rename", "link",
    "symlink", "chmod", "chown", "lchown", "utime", "utimes", "futimesat"};

// ---- The second filter, call by call with the reason for each

// The C library's allocator, Qt's images, the loaded libraries' pages.
constexpr std::initializer_list<TCall> kMemory = {{"brk"},    {"mmap"},     {"munmap"},
                                                  {"mremap"}, {"mprotect"}, {"madvise"}};

// The picture on standard input, and the fonts, their configuration and
// Qt's plugins: reading only (the namespace's root and Landlock hold what
// can be read). Descriptor flags only: close-on-exec, non-blocking,
// duplicates; not the owner or signal of a descriptor's events, a lease, a
// lock or a pipe's size, which reach other processes or the kernel's memory.
constexpr std::initializer_list<TCall> kReadingFiles = {{"openat", kOpensForReadingThird},
                                                        {"read"},
                                                        {"pread64"},
                                                        {"readv"},
                                                        {"lseek"},
                                                        {"close"},
                                                        {"fstat"},
                                                        {"newfstatat"},
                                                        {"statx"},
                                                        {"fstatfs"},
                                                        {"getdents64"},
                                                        {"fadvise64"},
                                                        {"fcntl", kDescriptorFlags}};
// The old calls that the C library makes on x86-64 for open, readlink (the
// program's own path, where fontconfig asks it) and access.
constexpr std::initializer_list<TCall> kReadingFilesOnX86_64 = {
    {"open", kOpensForReadingSecond}, {"readlink"}, {"access"}};
// Their *at forms, which are all that arm64 has; faccessat2 where access
// is asked with flags.
constexpr std::initializer_list<TCall> kReadingFilesOnAarch64 = {
    {"readlinkat"}, {"faccessat"}, {"faccessat2"}};

// The answer on standard output, Qt's warnings on standard error.
constexpr std::initializer_list<TCall> kAnswering = {{"write"}, {"writev"}};

// In the sanitizers' test builds only: their runtime asks whether memory can
// be read by writing it into a pipe.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBELIN_SANITIZED 1
#endif
#endif
#if defined(ORBELIN_SANITIZED)
constexpr std::initializer_list<TCall> kSanitizersPipes = {{"pipe2"}};
constexpr std::initializer_list<TCall> kSanitizersPipesOnX86_64 = {{"pipe"}};
#else
constexpr std::initializer_list<TCall> kSanitizersPipes = {};
constexpr std::initializer_list<TCall> kSanitizersPipesOnX86_64 = {};
#endif
constexpr std::initializer_list<TCall> kNone = {};

// Threads of this process only (Qt's thread pool scales large pictures): no
// new process, no namespace. A thread's start and end, and waiting for one
// another. How many processors this process may use, which sizes the pool.
// A thread's name, as Qt gives its threads; not the parent-death signal nor
// any other process setting.
constexpr std::initializer_list<TCall> kThreads = {{"clone", kThreadOnly},
                                                   {"set_robust_list"},
                                                   {"rseq"},
                                                   {"futex"},
                                                   {"sched_yield"},
                                                   {"gettid"},
                                                   {"exit"},
                                                   {"sched_getaffinity", kThisProcessOrZero},
                                                   {"prctl", kThreadName}};

// Handlers and masks, and the return from a handler; raise() and abort(),
// to itself only.
constexpr std::initializer_list<TCall> kOwnSignals = {
    {"rt_sigaction"}, {"rt_sigprocmask"},       {"rt_sigreturn"},
    {"sigaltstack"},  {"tgkill", kThisProcess}, {"kill", kThisProcess}};

// Clocks and sleeps where the vDSO does not answer. What the libraries ask
// of the process and the machine: ids, memory (Qt's image allocation),
// random seeds for their hash tables. Its own limits only, as getrlimit and
// setrlimit ask them.
constexpr std::initializer_list<TCall> kTimeAndProcessFacts = {
    {"clock_gettime"},   {"gettimeofday"},
    {"nanosleep"},       {"clock_nanosleep"},
    {"restart_syscall"}, {"getpid"},
    {"getuid"},          {"geteuid"},
    {"getgid"},          {"getegid"},
    {"sysinfo"},         {"uname"},
    {"getrandom"},       {"prlimit64", kThisProcessOrZero},
    {"exit_group"}};

}  // namespace

std::optional<TArchitecture> BuildArchitecture() {
#if defined(__x86_64__)
  return TArchitecture::kX86_64;
#elif defined(__aarch64__)
  return TArchitecture::kAarch64;
#else
  return std::nullopt;
#endif
}

uint32_t SeccompArchitecture(TArchitecture architecture) {
  return architecture == TArchitecture::kX86_64 ? SCMP_ARCH_X86_64 : SCMP_ARCH_AARCH64;
}

std::vector<const char*> WritingCalls(TArchitecture architecture) {
  std::vector<const char*> calls = kWritingEverywhere;
  if (architecture == TArchitecture::kX86_64) {
    calls.insert(calls.end(), kWritingOnX86_64.begin(), kWritingOnX86_64.end());
  }
  return calls;
}

std::vector<const char*> NewerWritingCalls() {
  return {"setxattrat", "removexattrat", "file_setattr"};
}

std::vector<TCall> OpeningCalls(TArchitecture architecture) {
  if (architecture == TArchitecture::kX86_64) {
    return {{"open", kOpensForReadingSecond}, {"openat", kOpensForReadingThird}, {"openat2"}};
  }
  return {{"openat", kOpensForReadingThird}, {"openat2"}};
}

std::vector<TCall> DecodingCalls(TArchitecture architecture) {
  const bool x86 = architecture == TArchitecture::kX86_64;
  return Joined({kMemory, kReadingFiles, x86 ? kReadingFilesOnX86_64 : kReadingFilesOnAarch64,
                 kAnswering, kSanitizersPipes, x86 ? kSanitizersPipesOnX86_64 : kNone, kThreads,
                 kOwnSignals, kTimeAndProcessFacts});
}

std::vector<const char*> NamesOf(const std::vector<TCall>& calls) {
  std::vector<const char*> names;
  names.reserve(calls.size());
  for (const TCall& call : calls) names.push_back(call.Name);
  return names;
}

}  // namespace confine
