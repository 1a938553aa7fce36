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
#include <optional>
#include <vector>

#include "preview/system_call_lists.h"
#include "preview/wall_not_raised.h"

namespace confine {
namespace {

// Calls are numbered below this on every architecture the filters know;
// libseccomp names those it knows.
constexpr int kCallNumbers = 1024;
// What every call that a filter does not let through answers: the call looks
// absent, so that a library falls back to an older one where it has one
// (the C library's clone3 to clone).
constexpr uint32_t kAbsent = SCMP_ACT_ERRNO(ENOSYS);
constexpr uint32_t kRefused = SCMP_ACT_ERRNO(EPERM);

constexpr uint64_t kOpensForWriting = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
constexpr uint64_t kNamespaceFlags = CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                     CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWTIME;
constexpr std::array<uint64_t, 5> kDescriptorFlagCommands = {F_GETFD, F_SETFD, F_GETFL, F_SETFL,
                                                             F_DUPFD_CLOEXEC};

scmp_arg_cmp Equals(unsigned argument, uint64_t value) { return {argument, SCMP_CMP_EQ, value, 0}; }

// The argument's bits under the mask are exactly value.
scmp_arg_cmp MaskedEquals(unsigned argument, uint64_t mask, uint64_t value) {
  return {argument, SCMP_CMP_MASKED_EQ, mask, value};
}

// The ways of the call's arguments that its condition lets through: one
// rule each (rules for the same call add up); one rule without any
// condition for kAny.
std::vector<std::vector<scmp_arg_cmp>> RulesOf(TCondition condition, uint64_t self) {
  switch (condition) {
    case TCondition::kAny:
      return {{}};
    case TCondition::kOpensForReadingSecond:
      return {{MaskedEquals(1, kOpensForWriting, 0)}};
    case TCondition::kOpensForReadingThird:
      return {{MaskedEquals(2, kOpensForWriting, 0)}};
    case TCondition::kDescriptorFlags: {
      std::vector<std::vector<scmp_arg_cmp>> rules;
      rules.reserve(kDescriptorFlagCommands.size());
      for (const uint64_t command : kDescriptorFlagCommands) rules.push_back({Equals(1, command)});
      return rules;
    }
    case TCondition::kThreadOnly:
      return {{MaskedEquals(0, CLONE_THREAD | kNamespaceFlags, CLONE_THREAD)}};
    case TCondition::kThisProcess:
      return {{Equals(0, self)}};
    case TCondition::kThisProcessOrZero:
      return {{Equals(0, 0)}, {Equals(0, self)}};
    case TCondition::kThreadName:
      return {{Equals(0, PR_SET_NAME)}, {Equals(0, PR_GET_NAME)}};
  }
  return {};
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

  void Allow(int call) { Answer(SCMP_ACT_ALLOW, call, {}); }
  void Refuse(int call) { Answer(kRefused, call, {}); }

  // The named call goes through where its condition holds.
  void Allow(const TCall& call, uint64_t self) {
    const int number = NumberOf(call.Name);
    if (number < 0) return;
    for (const auto& conditions : RulesOf(call.Condition, self)) {
      Answer(SCMP_ACT_ALLOW, number, conditions);
    }
  }

  // The named calls' numbers on this architecture; each must be a call here.
  std::vector<int> NumbersOf(const std::vector<const char*>& names) {
    std::vector<int> numbers;
    numbers.reserve(names.size());
    for (const char* name : names) numbers.push_back(NumberOf(name));
    return numbers;
  }

  // Installs the filter on every thread of the process.
  void Install() {
    if (FResult == 0) Succeeded(seccomp_load(FContext), "seccomp_load");
    if (FResult != 0) throw TWallNotRaised(FFailedCall, FFailedSubject, -FResult);
  }

 private:
  // The call's number on this architecture. A name that is no call here
  // fails the filter: a list that names a call of another architecture would
  // otherwise leave out the call that the libraries make here.
  int NumberOf(const char* name) {
    const int number = seccomp_syscall_resolve_name(name);
    if (number < 0) Succeeded(-ENOSYS, "seccomp_syscall_resolve_name", name);
    return number;
  }

  // libseccomp answers 0 or a negated error; the first error is kept.
  void Succeeded(int result, const char* call, const char* subject = nullptr) {
    if (FResult != 0 || result == 0) return;
    FResult = result;
    FFailedCall = call;
    FFailedSubject = subject;
  }
  void Answer(uint32_t action, int call, const std::vector<scmp_arg_cmp>& conditions) {
    Succeeded(seccomp_rule_add_array(FContext, action, call,
                                     static_cast<unsigned>(conditions.size()), conditions.data()),
              "seccomp_rule_add");
  }

  scmp_filter_ctx FContext;
  int FResult = 0;
  const char* FFailedCall = "";
  const char* FFailedSubject = nullptr;
};

// The architecture whose calls the lists name; on any other the filters
// cannot be written, and the helper decodes nothing.
TArchitecture Architecture() {
  const std::optional<TArchitecture> architecture = BuildArchitecture();
  if (!architecture)
    throw TWallNotRaised("seccomp", "on a processor whose calls are not listed", ENOSYS);
  return *architecture;
}

bool Known(int call) {
  char* name = seccomp_syscall_resolve_num_arch(SCMP_ARCH_NATIVE, call);
  std::free(name);
  return name != nullptr;
}

// The numbers of the named calls that this build's libseccomp knows.
std::vector<int> KnownNumbersOf(const std::vector<const char*>& names) {
  std::vector<int> numbers;
  for (const char* name : names) {
    const int number = seccomp_syscall_resolve_name(name);
    if (number >= 0) numbers.push_back(number);
  }
  return numbers;
}

bool Contains(const std::vector<int>& numbers, int call) {
  return std::find(numbers.begin(), numbers.end(), call) != numbers.end();
}

}  // namespace

// Every call that the build knows goes through but the writing ones, which
// are refused, and the opening ones, which go through where their condition
// lets them.
void ForbidWritingFiles() {
  const TArchitecture architecture = Architecture();
  TFilter filter;
  const std::vector<TCall> opening = OpeningCalls(architecture);
  const std::vector<int> opens = filter.NumbersOf(NamesOf(opening));
  std::vector<int> writing = filter.NumbersOf(WritingCalls(architecture));
  const std::vector<int> newer = KnownNumbersOf(NewerWritingCalls());
  writing.insert(writing.end(), newer.begin(), newer.end());
  for (int call = 0; call < kCallNumbers; ++call) {
    if (Known(call) && !Contains(opens, call) && !Contains(writing, call)) filter.Allow(call);
  }
  for (const int call : writing) filter.Refuse(call);
  for (const TCall& call : opening) {
    if (call.Condition != TCondition::kAny) filter.Allow(call, 0);
  }
  filter.Install();
}

void AllowOnlyDecoding() {
  const TArchitecture architecture = Architecture();
  const auto self = static_cast<uint64_t>(getpid());
  TFilter filter;
  for (const TCall& call : DecodingCalls(architecture)) filter.Allow(call, self);
  filter.Install();
}

}  // namespace confine
