// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/system_call_lists.h"

#include <seccomp.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace confine {
namespace {

struct TArchitectureCase {
  const char* Name;
  TArchitecture Architecture;
};

const TArchitectureCase kArchitectures[] = {{"x86_64", TArchitecture::kX86_64},
                                            {"aarch64", TArchitecture::kAarch64}};

// The call's number on the architecture as libseccomp knows it: a negative
// number for a call of other architectures only, __NR_SCMP_ERROR for a name
// that it does not know at all.
int NumberOn(const TArchitectureCase& architecture, const char* name) {
  return seccomp_syscall_resolve_name_arch(SeccompArchitecture(architecture.Architecture), name);
}

// Prints the list, and expects each name to be a call of the architecture.
void ExpectEveryNameACall(const TArchitectureCase& architecture, const char* list,
                          const std::vector<const char*>& names) {
  std::cout << architecture.Name << ", " << list << ":";
  std::vector<std::string> noCalls;
  for (const char* name : names) {
    std::cout << ' ' << name;
    if (NumberOn(architecture, name) < 0) noCalls.emplace_back(name);
  }
  std::cout << '\n';
  EXPECT_EQ(noCalls, std::vector<std::string>()) << "named as calls of " << architecture.Name;
}

class SystemCallLists : public testing::TestWithParam<TArchitectureCase> {};

TEST_P(SystemCallLists, NameOnlyCallsOfTheirArchitecture) {
  const TArchitectureCase& architecture = GetParam();
  ExpectEveryNameACall(architecture, "refused while Qt sets up",
                       WritingCalls(architecture.Architecture));
  ExpectEveryNameACall(architecture, "opening, for reading only where conditioned",
                       NamesOf(OpeningCalls(architecture.Architecture)));
  ExpectEveryNameACall(architecture, "let through while decoding",
                       NamesOf(DecodingCalls(architecture.Architecture)));
}

// A newer call that this libseccomp does not know is refused as an unknown
// number; one that it knows must be a call here.
TEST_P(SystemCallLists, NameNewerCallsThatAreCallsOfTheArchitectureWhereKnown) {
  const TArchitectureCase& architecture = GetParam();
  for (const char* name : NewerWritingCalls()) {
    const int number = NumberOn(architecture, name);
    EXPECT_TRUE(number >= 0 || number == __NR_SCMP_ERROR) << name << " on " << architecture.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Architectures, SystemCallLists, testing::ValuesIn(kArchitectures),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace confine
