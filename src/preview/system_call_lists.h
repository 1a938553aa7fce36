// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The system calls that the preview helper's two filters name, by
// architecture: the same rules, but the C library and Qt make other calls on
// each (x86-64's open, readlink and access are openat, readlinkat and
// faccessat on arm64, which has no old calls). Every name must be a call of
// its architecture: one that is not makes the filter fail to install.
namespace confine {

// The processors whose calls the filters were measured on.
enum class TArchitecture { kX86_64, kAarch64 };

// This build's processor, where it is one of them; elsewhere none, and the
// helper decodes nothing.
std::optional<TArchitecture> BuildArchitecture();

// libseccomp's token for the architecture.
uint32_t SeccompArchitecture(TArchitecture architecture);

// What a call's arguments must be for a filter to let it through.
enum class TCondition {
  kAny,
  kOpensForReadingSecond,  // flags in argument 1 that neither create, write nor truncate
  kOpensForReadingThird,   // the same in argument 2
  kDescriptorFlags,        // fcntl: a descriptor's own flags and duplicates only
  kThreadOnly,             // clone: a thread of this process, in no namespace of its own
  kThisProcess,            // argument 0 is this process
  kThisProcessOrZero,      // argument 0 is this process, or 0, which means it
  kThreadName,             // prctl: a thread's name only
};

struct TCall {
  const char* Name;
  TCondition Condition = TCondition::kAny;
};

// The first filter, for Qt's set-up: every call that creates, writes,
// changes or removes a file by its name, or changes a file's metadata
// through a descriptor, which it refuses.
std::vector<const char*> WritingCalls(TArchitecture architecture);

// Writing calls newer than some builds' libseccomp (2.5, Debian 12's), the
// same on every architecture: where the build's does not know one, the
// first filter refuses it as it refuses every number it does not know.
std::vector<const char*> NewerWritingCalls();

// The first filter's calls that open by name: let through for reading only
// where they have a condition, refused where they have none (flags that no
// filter can read).
std::vector<TCall> OpeningCalls(TArchitecture architecture);

// The second filter, for decoding: the only calls it lets through.
std::vector<TCall> DecodingCalls(TArchitecture architecture);

// The calls' names, in their order.
std::vector<const char*> NamesOf(const std::vector<TCall>& calls);

}  // namespace confine
