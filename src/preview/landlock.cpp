// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/landlock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <span>

#include "preview/wall_not_raised.h"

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

// A ruleset being written, closed when it goes: once in force, the rules
// hold without it.
class TRuleset {
 public:
  explicit TRuleset(const TRulesetAttr& attr)
      : FFd(static_cast<int>(syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0))) {
    Require(FFd >= 0, "landlock_create_ruleset");
  }
  TRuleset(const TRuleset&) = delete;
  TRuleset& operator=(const TRuleset&) = delete;
  ~TRuleset() { close(FFd); }

  // Lets the path be read, and listed when it is a folder; a path that does
  // not exist is left out.
  void AllowReading(const char* path) const {
    const int fd = open(path, O_PATH | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return;
      Fail("open", path);
    }
    struct stat status = {};
    const bool known = fstat(fd, &status) == 0;
    const TPathBeneathAttr rule{S_ISDIR(status.st_mode) ? kReadFile | kReadDir : kReadFile, fd};
    const bool added =
        known && syscall(SYS_landlock_add_rule, FFd, kRulePathBeneath, &rule, 0) == 0;
    close(fd);
    Require(added, "landlock_add_rule", path);
  }

  void RestrictSelf() const {
    Require(syscall(SYS_landlock_restrict_self, FFd, 0) == 0, "landlock_restrict_self");
  }

 private:
  int FFd;
};

}  // namespace

int RestrictFileSystem(std::span<const char* const> readablePaths) {
  const long offered = syscall(SYS_landlock_create_ruleset, nullptr, 0, kCreateRulesetVersion);
  if (offered < 1) return 0;
  const int abi = offered > kNewestKnownAbi ? kNewestKnownAbi : static_cast<int>(offered);
  const TRuleset ruleset(RulesetFor(abi));
  for (const char* path : readablePaths) ruleset.AllowReading(path);
  ruleset.RestrictSelf();
  return abi;
}

}  // namespace confine
