// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/landlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace confine {
namespace {

// The structures and rights by the ABI the kernel offers, spelled out here,
// as the system's headers may be older than the kernel.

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
  struct stat status = {};
  bool added = false;
  if (fstat(fd, &status) == 0) {
    const TPathBeneathAttr rule{S_ISDIR(status.st_mode) ? kReadFile | kReadDir : kReadFile, fd};
    added = syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &rule, 0) == 0;
  }
  close(fd);
  return added;
}

}  // namespace

int RestrictFileSystem(std::span<const char* const> readablePaths) {
  const long offered = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
  if (offered < 1) return 0;
  const int abi = offered > kNewestKnownAbi ? kNewestKnownAbi : static_cast<int>(offered);
  const TRulesetAttr attr = RulesetFor(abi);
  const int ruleset = static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0));
  if (ruleset < 0) return kNotInForce;
  bool ruled = true;
  for (const char* path : readablePaths) ruled = AllowReading(ruleset, path) && ruled;
  const bool restricted = ruled && syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
  close(ruleset);
  return restricted ? abi : kNotInForce;
}

}  // namespace confine
