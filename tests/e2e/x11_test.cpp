// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "e2e/session.h"
#include "e2e/session_case.h"
#include "e2e/views.h"
#include "e2e/x11_session.h"

// The program on an X server of the test's own, bare or under a window
// manager (openbox, or a stand-in that states its frame late, and answers
// none before or only as it maps the window), at several dots per inch for fonts: the cases that
// every desktop shares (cases/) and what only X11 shows.
namespace e2e {
namespace {

struct TX11Desktop {
  TSessionKind Kind;
  TWindowManager WindowManager;
  int DotsPerInch;
};

// No compositor: the X server asks the program for what other windows
// uncover. The stand-ins minimise no window; openbox does.
constexpr TCapabilities kBare{.Placed = true, .Exposes = true};
constexpr TCapabilities kOpenbox{.Placed = true, .Exposes = true, .Minimises = true};

const std::vector<TX11Desktop>& Desktops() {
  static const std::vector<TX11Desktop> desktops = {
      {{"Bare96", false, 1, kBare}, TWindowManager::Absent, 96},
      {{"Bare120", false, 1, kBare}, TWindowManager::Absent, 120},
      {{"Bare192", false, 1, kBare}, TWindowManager::Absent, 192},
      {{"Openbox96", false, 1, kOpenbox}, TWindowManager::Openbox, 96},
      {{"Openbox120", false, 1, kOpenbox}, TWindowManager::Openbox, 120},
      {{"LateFrame96", false, 1, kBare}, TWindowManager::LateFrame, 96},
      {{"NoFrameAnswered96", false, 1, kBare}, TWindowManager::NoFrameAnswered, 96},
      {{"NoFrameAnsweredOnMap96", false, 1, kBare}, TWindowManager::NoFrameAnsweredOnMap, 96}};
  return desktops;
}

const TX11Desktop& DesktopOf(const TSessionKind& kind) {
  const std::vector<TX11Desktop>& desktops = Desktops();
  return *std::find_if(desktops.begin(), desktops.end(),
                       [&](const TX11Desktop& desktop) { return desktop.Kind.Name == kind.Name; });
}

}  // namespace

std::vector<TSessionKind> Sessions() {
  std::vector<TSessionKind> sessions;
  for (const TX11Desktop& desktop : Desktops()) sessions.push_back(desktop.Kind);
  return sessions;
}

std::unique_ptr<TSession> MakeSession(const TSessionKind& kind) {
  const TX11Desktop& desktop = DesktopOf(kind);
  return std::make_unique<TX11Session>(kind, desktop.WindowManager, desktop.DotsPerInch);
}

namespace {

class X11Case : public SessionCase {
 protected:
  TX11Session& X11() { return static_cast<TX11Session&>(*FSession); }
};

using X11Window = X11Case;

// The layout is the designed one at 96 dots per inch, and scaled with the
// font beyond.
TEST_P(X11Window, HasItsIconClassAndLayout) {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  EXPECT_EQ(X11().IconSize(), std::make_pair(32L, 32L));
  EXPECT_EQ(X11().WindowsOfTheClass(), X11().WindowName())
      << "the window class that the desktop entry names";
  if (DesktopOf(GetParam()).DotsPerInch == 96) {
    EXPECT_EQ(X11().Layout().TextHeight, 13) << "the designed layout";
    EXPECT_EQ(X11().Layout().StartRadius, 219);
  } else {
    EXPECT_GT(X11().Layout().TextHeight, 13) << "a larger font scales the layout";
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, X11Window, testing::ValuesIn(Sessions()), NameOf);

using X11Repaint = X11Case;

// A repaint shows the whole drawing area again: what another client drew on
// it far from the globe goes too.
TEST_P(X11Repaint, ShowsTheWholeDrawingArea) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const int areaHeight = FSession->Area().height();
  X11().DrawOver({0, areaHeight - 8, 60, 8});
  ASSERT_FALSE(IsView(FSession->Area(), 0, FSession->StartRadius()))
      << "the bar drawn at the bottom left";
  FSession->Key(TKey::Up);
  EXPECT_TRUE(Shows(1, FSession->StartRadius())) << "Alfa stepped up, and the bar gone";
}

INSTANTIATE_TEST_SUITE_P(Desktops, X11Repaint, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
}  // namespace e2e
