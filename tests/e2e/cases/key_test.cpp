// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using Key = SessionCase;

// The first field, "Alfa:", has the focus as the window shows.
TEST_P(Key, UpStepsAlfaAndTheViewFollows) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const auto sent = std::chrono::steady_clock::now();
  FSession->Key(TKey::Up);
  EXPECT_TRUE(Shows(1, FSession->StartRadius())) << "Alfa stepped up";
  PrintSince("a key to the next view seen on the output", sent);
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Key);
INSTANTIATE_TEST_SUITE_P(Sessions, Key, testing::ValuesIn(SessionsThatCan({&TCapabilities::Keys})),
                         NameOf);

}  // namespace
}  // namespace e2e
