// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using StartView = SessionCase;

// The window's first frame is the painter's start view, one picture pixel an
// output pixel, at the start radius of the output's scale.
TEST_P(StartView, IsThePaintersPixelForPixel) {
  StartShowingTheStartView();
  PrintSince("start to the first frame seen on the output", FSession->Started());
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StartView);
INSTANTIATE_TEST_SUITE_P(Sessions, StartView,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::PixelForPixel})),
                         NameOf);

using DevicePixelRatio = SessionCase;

// Qt's reports that it found the ratio it had cached stale as it exposed or
// updated the window: it takes the window's ratio there and sends the window
// the change (QWindowPrivate::updateDevicePixelRatio). Under load Qt 6.8
// reports it in about one of ten starts at GNOME 48's 1.5, where the
// compositor tells the window its ratio only as it first shows it; the start
// view came pixel for pixel after each report seen.
bool IsQtsLateRatioTaken(const std::string& line) {
  return line.starts_with("The cached device pixel ratio value was stale on window ");
}

// The window shows at its output's device pixel ratio, laid out for it, even
// where Qt learns the ratio late: the start view comes, pixel for pixel where
// the session lets it be compared, and Qt says nothing else of the ratio.
TEST_P(DevicePixelRatio, IsTheOutputsEvenWhereQtLearnsItLate) {
  if (GetParam().Can.PixelForPixel) {
    StartShowingTheStartView();
  } else {
    StartShowingAFrame();
  }
  if (HasFatalFailure()) return;
  std::istringstream log(FSession->ProgramLog());
  for (std::string line; std::getline(log, line);) {
    if (line.find("device pixel ratio") == std::string::npos) continue;
    if (IsQtsLateRatioTaken(line)) {
      std::printf("%s: shown at its ratio after Qt's report: %s\n", GetParam().Name, line.c_str());
    } else {
      ADD_FAILURE() << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, DevicePixelRatio, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
}  // namespace e2e
