// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "e2e/processes.h"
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

const std::vector<TX11Desktop>& Desktops() {
  static const std::vector<TX11Desktop> desktops = {
      {{"Bare96", false, 1, {.Placed = true}}, TWindowManager::Absent, 96},
      {{"Bare120", false, 1, {.Placed = true}}, TWindowManager::Absent, 120},
      {{"Bare192", false, 1, {.Placed = true}}, TWindowManager::Absent, 192},
      {{"Openbox96", false, 1, {.Placed = true}}, TWindowManager::Openbox, 96},
      {{"Openbox120", false, 1, {.Placed = true}}, TWindowManager::Openbox, 120},
      {{"LateFrame96", false, 1, {.Placed = true}}, TWindowManager::LateFrame, 96},
      {{"NoFrameAnswered96", false, 1, {.Placed = true}}, TWindowManager::NoFrameAnswered, 96},
      {{"NoFrameAnsweredOnMap96", false, 1, {.Placed = true}},
       TWindowManager::NoFrameAnsweredOnMap,
       96}};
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

  // The start view shown, with a part of the drawing area taken from
  // another view.
  static QImage WithPartOf(QImage shown, const QImage& other, const TPart& part) {
    for (int y = part.Y; y < part.Y + part.Height; ++y) {
      for (int x = part.X; x < part.X + part.Width; ++x) shown.setPixel(x, y, other.pixel(x, y));
    }
    return shown;
  }

  // The view of the whole drawing area centred on the pixel.
  QImage ViewAt(QPoint center, int32_t alfa, int32_t radius) {
    return ExpectedView(FSession->Area().size(), center, alfa, radius);
  }

  // Waits until the screen shows the picture as the drawing area.
  bool ShowsPicture(const QImage& expected) {
    return WaitFor([&] { return FSession->Area() == expected; });
  }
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

using X11Uncover = X11Case;

// A left press moves the centre without a repaint: what another window
// uncovers shows the new view, the rest the old one, and a restore from
// minimised shows the new view whole.
TEST_P(X11Uncover, UncoveredPartsShowTheViewOfTheMoment) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const int32_t radius = FSession->StartRadius();
  const QImage before = FSession->Area();
  FSession->Press(QPoint(120, 110), TButton::Left);
  const TPart passed{20, 20, 220, 200};
  X11().PassOver(passed);
  EXPECT_TRUE(ShowsPicture(WithPartOf(before, ViewAt(QPoint(120, 110), 0, radius), passed)))
      << "the part uncovered at the new centre, the rest as before";

  if (DesktopOf(GetParam()).WindowManager != TWindowManager::Openbox) return;
  FSession->Press(QPoint(300, 200), TButton::Left);
  X11().MinimiseAndRestore();
  EXPECT_TRUE(Shows(0, radius, QPoint(300, 200))) << "restored at the new centre";
}

INSTANTIATE_TEST_SUITE_P(Desktops, X11Uncover, testing::ValuesIn(Sessions()), NameOf);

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
