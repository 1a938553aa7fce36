// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/session_case.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QSize>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <ratio>
#include <string>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/views.h"

namespace e2e {

// Gives each case a session of its own: SetUp makes the desktop of the parameter's row and starts
// it, one of the two Start methods then brings up the program, and TearDown destroys the session.
// The waits poll the drawing area until it shows a picture or the wanted view. The free functions
// pick and name the rows.
void SessionCase::SetUp() {
  FSession = MakeSession(GetParam());
  FSession->Start();
}

void SessionCase::TearDown() { FSession.reset(); }

void SessionCase::StartShowingAFrame() {
  FSession->StartProgram();
  // A failed ASSERT returns only from the method that holds it, so a failure inside StartProgram
  // must be asked for here, before waiting for a picture.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return !FSession->Area().isNull(); }))
      << "no frame of the window; the program said: " << FSession->ProgramLog();
}

void SessionCase::StartShowingTheStartView() {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Shows(0, FSession->StartRadius()))
      << "the start view; the program said: " << FSession->ProgramLog();
}

bool SessionCase::Shows(int32_t alfa, int32_t radius, std::optional<QPoint> center) {
  return WaitFor(
      [&] { return IsView(FSession->Area(), alfa, radius, center, GetParam().Can.Covered); });
}

void SessionCase::PrintSince(const char* what, std::chrono::steady_clock::time_point since) const {
  std::printf(
      "%s: %s within %.0f ms\n", GetParam().Name, what,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count());
}

QSize DesignedOuterSize(double scale) {
  return {NearestWholeLength(kOuterWidth, scale), NearestWholeLength(kOuterHeight, scale)};
}

std::vector<TSessionKind> SessionsThatCan(std::initializer_list<TCapability> capabilities) {
  const std::vector<TSessionKind> all = Sessions();
  std::vector<TSessionKind> able;
  std::copy_if(all.begin(), all.end(), std::back_inserter(able), [&](const TSessionKind& kind) {
    // Each capability is a pointer to a bool member, read from this row. An empty list keeps all
    // rows; one that names Keys drops WestonNative1, whose Keys is false.
    return std::all_of(capabilities.begin(), capabilities.end(),
                       [&](TCapability capability) { return kind.Can.*capability; });
  });
  return able;
}

std::string NameOf(const testing::TestParamInfo<TSessionKind>& info) { return info.param.Name; }

void PrintTo(const TSessionKind& kind, std::ostream* out) { *out << kind.Name; }

}  // namespace e2e
