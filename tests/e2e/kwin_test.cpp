// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVersionNumber>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "e2e/designed_window.h"
#include "e2e/kwin_session.h"
#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/session_case.h"
#include "e2e/views.h"

// The program under KWin, natively on Wayland and through KWin's Xwayland,
// at output scales 1 and 2, and natively at 1.25, 1.5 and 1.75 where Qt
// gives a window a fractional device pixel ratio (from Qt 6.5): the cases
// that every desktop shares (cases/) and what only KWin shows.
namespace e2e {

// Qt gives a window a fractional device pixel ratio from Qt 6.5 on.
constexpr bool kFractionalRatios = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);

// Natively KWin draws a frame that it never tells the program. Through
// Xwayland it keeps the window where the program places it; no press is
// sent there, and at scale 2 KWin enlarges the X11 window's pixels, so that
// no picture pixel is one output pixel and no view that a key or the wheel
// gives can be compared. The wheel turns on the X server where KWin shows its
// output, as a mouse's does there (KWin's fake input turns it as a
// continuous axis, without a notch).
std::vector<TSessionKind> Sessions() {
  constexpr TCapabilities kNative{.KnowsItsFrame = false, .ChangesScale = true};
  std::vector<TSessionKind> sessions = {{"KWinNative1", true, 1, kNative},
                                        {"KWinNative2", true, 2, kNative}};
  if (kFractionalRatios) {
    sessions.insert(sessions.end(), {{"KWinNative125", true, 1.25, kNative},
                                     {"KWinNative150", true, 1.5, kNative},
                                     {"KWinNative175", true, 1.75, kNative}});
  }
  sessions.push_back({"KWinXwayland1", false, 1, {.Presses = false, .Placed = true}});
  sessions.push_back(
      {"KWinXwayland2",
       false,
       2,
       {.PixelForPixel = false, .Keys = false, .Presses = false, .Wheels = false, .Placed = true}});
  return sessions;
}

std::unique_ptr<TSession> MakeSession(const TSessionKind& kind) {
  return std::make_unique<TKWinSession>(kind);
}

namespace {

using namespace std::chrono_literals;

// Linux's input codes of the keys that go from "Alfa:" to "R :".
constexpr int kKeyTab = 15;
constexpr int kKeyDown = 108;

class KWinCase : public SessionCase {
 protected:
  TKWinSession& KWin() { return static_cast<TKWinSession&>(*FSession); }
  // Waits until the drawing area, at the size that KWin gives the window
  // last, shows the view of the start radius centred in it.
  bool ShowsAtTheWindowsSize(int32_t alfa) {
    return WaitFor(
        [&] { return KWin().Window() && IsView(FSession->Area(), alfa, FSession->StartRadius()); });
  }
};

using KWinWindow = KWinCase;

// Natively the desktop file's name, as the app id; on X11 the window class.
TEST_P(KWinWindow, HasTheProgramsName) {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  const TKWinWindow& window = KWin().Seen();
  if (GetParam().Native) {
    EXPECT_EQ(window.DesktopFileName, "[org.orbelin.Orbelin]") << "the app id";
  } else {
    // KWin 5 writes it in lower case.
    EXPECT_EQ(QString::fromStdString(window.ResourceClass).toLower(), "orbelin")
        << "the window class";
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, KWinWindow, testing::ValuesIn(Sessions()), NameOf);

using KWinFont = KWinCase;

// With a font of 120 dots per inch (QT_FONT_DPI, as a user sets it) the
// layout scales by the font's text height over 13, once, also where the
// form is created again for the fractional ratio that the compositor tells
// only as the window first shows: the start view is that layout's.
TEST_P(KWinFont, OfAnotherDotsPerInchScalesTheDesignedLayoutOnce) {
  FSession->SetEnvironment("QT_FONT_DPI", "120");
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  const double scale = GetParam().Scale;
  std::optional<TScaledLayout> shown;
  EXPECT_TRUE(WaitFor([&] {
    if (!KWin().Window()) return false;
    shown = ScaledLayoutShown(KWin().Client(), scale, kDesignTextHeight + 1);
    return shown.has_value();
  })) << "no start view of a layout scaled for a larger text height; the program said: "
      << FSession->ProgramLog();
  if (shown) std::printf("text height %d, R %d\n", shown->TextHeight, shown->StartRadius);
}

INSTANTIATE_TEST_SUITE_P(Sessions, KWinFont,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses})), NameOf);

using KWinRadius = KWinCase;

// A step of the radius, whose box moves by an output pixel at its edges,
// leaves nothing of the old globe.
TEST_P(KWinRadius, AStepDownLeavesNothingOfTheOldGlobe) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const QImage start = FSession->Area();
  // From "Alfa:" past "Béta:" and the button to "R :".
  KWin().Keys({kKeyTab, kKeyTab, kKeyTab, kKeyDown});
  EXPECT_TRUE(IsView(KWin().NextArea(start), 0, StartRadius(GetParam().Scale) - 1))
      << "R stepped down, nothing of the old globe left";
}

INSTANTIATE_TEST_SUITE_P(Sessions, KWinRadius,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses})), NameOf);

using KWinPress = KWinCase;

// Whether an image has a black pixel, the colour that the drawing area is
// erased to and the panel never draws.
bool HasBlack(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) == 0) return true;
    }
  }
  return false;
}

// Every press on a pixel of the drawing area centres the globe on it: on the
// area's first and last rows and columns of output pixels, also on the top
// of its first row, which at 1.25 begins at 40.8 layout pixels, inside the
// panel's last. The paints touch the area's pixels only: at 1.5 and 1.75 the
// panel's last row of output pixels lies partly in the area's first layout
// pixel, and keeps the panel's colours. Two kinds of press do not reach the window, for KWin's
// reasons, and are left out where KWin has them:
// - KWin 5 rounds the fake-input pointer's place to whole layout pixels: at
//   scale 2 the last row's and column's output pixels, the second half of
//   the last layout pixel, round to the pixel past the window.
// - KWin 6.3's frame takes a press on the client's first and last columns
//   of output pixels at 1.5 and 1.75, where it puts the window's left edge
//   at 352.33 and 353.14 layout pixels: a right press there opens its window
//   menu. KWin 6.7 puts the window on whole layout pixels, and they reach it.
TEST_P(KWinPress, OnTheAreasFirstAndLastRowsAndColumnsCentresTheGlobeThere) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const double scale = GetParam().Scale;
  const QVersionNumber& kwin = KWin().Version();
  const bool lastRounded = kwin.majorVersion() == 5 && scale == 2;
  const bool columnsToTheFrame =
      kwin.majorVersion() == 6 && kwin.minorVersion() == 3 && (scale == 1.5 || scale == 1.75);
  const QImage area = FSession->Area();
  const int lastX = area.width() - 1;
  const int lastY = area.height() - 1;
  const int middleX = static_cast<int>(std::floor(100 * scale));
  const int middleY = area.height() / 2;
  // Each at a quarter of an output pixel into it, off the edges of layout
  // pixels, but for the first row's top.
  const struct {
    const char* where;
    QPointF at;
    bool reached;
  } presses[] = {
      {"the top of the first row", {middleX + 0.25, 0.1}, true},
      {"the last row", {middleX + 0.25, lastY + 0.25}, !lastRounded},
      {"the first column", {0.25, middleY + 0.25}, !columnsToTheFrame},
      {"the last column", {lastX + 0.25, middleY + 0.25}, !lastRounded && !columnsToTheFrame},
  };
  const double top = OutputPixelEdge(kPanelHeight, scale);
  EXPECT_FALSE(HasBlack(KWin().PanelsLastRow())) << "the panel's last row, at the start";
  for (const auto& press : presses) {
    if (!press.reached) {
      std::printf("left out, for KWin %s's reasons: %s\n", qPrintable(kwin.toString()),
                  press.where);
      continue;
    }
    const QPoint under =
        KWin().PressAt(QPointF(press.at.x() / scale, (top + press.at.y()) / scale), TButton::Right);
    EXPECT_EQ(under, QPoint(static_cast<int>(press.at.x()), static_cast<int>(press.at.y())))
        << press.where;
    EXPECT_TRUE(Shows(0, FSession->StartRadius(), under))
        << press.where << ": centred on " << under.x() << ", " << under.y();
    EXPECT_FALSE(HasBlack(KWin().PanelsLastRow())) << "the panel's last row, after " << press.where;
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, KWinPress,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses})), NameOf);

using KWinResize = KWinCase;

// After a resize to a size whose output pixels are no whole number at 1.25,
// 1.5 or 1.75, a key shows the view one picture pixel an output pixel, with
// no row or column of the drawing area doubled or dropped by the compositor.
TEST_P(KWinResize, ToAnySizeThenAKeyShowsTheViewPixelForPixel) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  int32_t alfa = 0;
  // 461 x 301 is 576.25 x 376.25 output pixels at 1.25, 462 x 201 693 x
  // 301.5 at 1.5, 234 x 215 409.5 x 376.25 at 1.75.
  for (const QSize size : {QSize(461, 301), QSize(462, 201), QSize(234, 215)}) {
    KWin().ResizeClient(size);
    if (HasFatalFailure()) return;
    FSession->Key(TKey::Up);
    EXPECT_TRUE(ShowsAtTheWindowsSize(++alfa))
        << "Alfa " << alfa << " after a resize to " << size.width() << " x " << size.height()
        << ", shown at " << KWin().Seen().Client.width() << " x " << KWin().Seen().Client.height();
  }
}

// Maximised, the window fills the screen below its title bar as KWin gives
// it (987.2 layout pixels high at 1.25, 1234 output pixels), and a key shows
// the view pixel for pixel; the same once it is restored.
TEST_P(KWinResize, MaximisedAndRestoredAKeyShowsTheViewPixelForPixel) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  KWin().Maximise(true);
  if (HasFatalFailure()) return;
  FSession->Key(TKey::Up);
  EXPECT_TRUE(ShowsAtTheWindowsSize(1)) << "Alfa 1, maximised";
  const TKWinWindow& maximised = KWin().Seen();
  EXPECT_EQ(maximised.Client.width(), KWin().ScreenBounds().width());
  EXPECT_LT(
      std::fabs(maximised.Origin.y() + maximised.Client.height() - KWin().ScreenBounds().height()),
      1)
      << "the client area, " << maximised.Client.height() << " high from " << maximised.Origin.y()
      << ", reaches the screen's bottom";
  KWin().Maximise(false);
  if (HasFatalFailure()) return;
  FSession->Key(TKey::Up);
  EXPECT_TRUE(ShowsAtTheWindowsSize(2)) << "Alfa 2, restored";
  EXPECT_EQ(KWin().Seen().Client.size(), DesignedOuterSize(GetParam().Scale)) << "restored";
}

INSTANTIATE_TEST_SUITE_P(Sessions, KWinResize,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Presses})), NameOf);

}  // namespace
}  // namespace e2e
