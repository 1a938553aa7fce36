// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/window_fit.h"

#include <gtest/gtest.h>

#include <QMargins>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <optional>
#include <vector>

// Each step of the fit as one desktop behaves: what the window learns in
// turn, and the client bounds or size that each step answers.
namespace ui {
namespace {

using TStage = TWindowFit::TStage;

const QRect kOuter(100, 50, 573, 587);
const QMargins kOpenboxFrame(4, 24, 4, 4);  // left, top, right, bottom
const QMargins kKWinFrame(0, 30, 0, 0);
const QMargins kGnomeTitleBar(0, 39, 0, 0);

TWindowFit Designed() {
  TWindowFit fit;
  fit.Design(kOuter);
  return fit;
}

TEST(TWindowFit, BeforeShowingTakesTheFrameSaidOutOfTheDesignedBounds) {
  const struct {
    const char* desktop;
    std::optional<QMargins> said;
    QRect client;
  } cases[] = {
      {"no window manager: no margins", QMargins(), kOuter},
      {"openbox: its frame", kOpenboxFrame, QRect(104, 74, 565, 559)},
      {"KWin: no answer", std::nullopt, kOuter},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    TWindowFit fit = Designed();
    EXPECT_EQ(fit.BeforeShowing(c.said), c.client);
    EXPECT_EQ(fit.Stage(), TStage::kShown);
    EXPECT_EQ(fit.FrameUnsaid(), !c.said);
  }
}

// What the window manager says before showing, then the frames it states
// once it has mapped the window, in turn: the bounds each answers, and the
// stage after the last.
TEST(TWindowFit, AFrameStatedOnceMappedWinsOnceItHasMargins) {
  const struct {
    const char* desktop;
    std::optional<QMargins> said;
    std::vector<std::optional<QMargins>> stated;
    std::vector<std::optional<QRect>> bounds;
    TStage stage;
  } cases[] = {
      {"KWin: stated only once mapped",
       std::nullopt,
       {std::nullopt, kKWinFrame, kKWinFrame},
       {std::nullopt, QRect(100, 80, 573, 557), std::nullopt},
       TStage::kFramed},
      {"GNOME 48: none answered, then its title bar",
       QMargins(),
       {QMargins(), kGnomeTitleBar},
       {std::nullopt, QRect(100, 89, 573, 548)},
       TStage::kFramed},
      {"GNOME 48 on a busy machine: no frame answered only once mapped",
       std::nullopt,
       {QMargins(), kGnomeTitleBar},
       {kOuter, QRect(100, 89, 573, 548)},
       TStage::kFramed},
      {"openbox: the frame it said",
       kOpenboxFrame,
       {kOpenboxFrame},
       {std::nullopt},
       TStage::kShown},
      {"a second frame once one is fitted",
       std::nullopt,
       {kKWinFrame, kOpenboxFrame},
       {QRect(100, 80, 573, 557), std::nullopt},
       TStage::kFramed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktop);
    TWindowFit fit = Designed();
    EXPECT_EQ(fit.FrameStated(kKWinFrame), std::nullopt) << "not yet shown";
    fit.BeforeShowing(c.said);
    for (size_t i = 0; i < c.stated.size(); ++i) {
      EXPECT_EQ(fit.FrameStated(c.stated[i]), c.bounds[i]) << "frame " << i;
    }
    EXPECT_EQ(fit.Stage(), c.stage);
  }
}

TEST(TWindowFit, AWindowWithoutDesignedBoundsKeepsItsSizeButForItsPixels) {
  TWindowFit fit;
  EXPECT_EQ(fit.BeforeShowing(kOpenboxFrame), std::nullopt);
  EXPECT_EQ(fit.FrameStated(kKWinFrame), std::nullopt);
  EXPECT_EQ(fit.OwnFrameDrawn(kGnomeTitleBar), std::nullopt);
  EXPECT_EQ(fit.WholeDevicePixels(QSize(565, 553), QMargins(), 1.5), QSize(566, 554));
}

TEST(TWindowFit, TheFrameThatQtDrawsIsTakenOutOfTheDesignedSize) {
  const TWindowFit fit = Designed();
  EXPECT_EQ(fit.OwnFrameDrawn(QMargins(0, 37, 0, 0)), QSize(573, 550));
  EXPECT_EQ(fit.OwnFrameDrawn(QMargins()), std::nullopt) << "the compositor's frame";
}

// Created at the screen's ratio, shown at the one the compositor tells.
TEST(TWindowFit, AFormShownFirstAtAnotherRatioIsCreatedAgainOnce) {
  const struct {
    double created, shown;
    bool again;
  } cases[] = {{2, 1.25, true}, {1, 1, false}, {1.5, 1.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    TWindowFit fit = Designed();
    fit.CreatedAt(c.created);
    EXPECT_EQ(fit.FirstExposedAtAnotherRatio(c.shown), c.again);
    EXPECT_FALSE(fit.FirstExposedAtAnotherRatio(c.shown == 1 ? 2 : 1)) << "a later exposure";
  }
}

// Whole output pixels with the frame that Qt draws, once for each ratio.
TEST(TWindowFit, TheSizeIsMadeWholeInDevicePixelsOnceForEachRatio) {
  TWindowFit fit = Designed();
  const QMargins drawn(0, 37, 0, 0);
  EXPECT_EQ(fit.WholeDevicePixels(QSize(573, 550), drawn, 1), std::nullopt) << "whole at 1";
  EXPECT_EQ(fit.WholeDevicePixels(QSize(573, 550), drawn, 1.5), QSize(574, 551));
  EXPECT_EQ(fit.WholeDevicePixels(QSize(573, 550), drawn, 1.5), std::nullopt) << "fitted to 1.5";
  EXPECT_EQ(fit.WholeDevicePixels(QSize(574, 551), drawn, 1.25), QSize(576, 551));
}

// A size that the compositor gives later, at the ratio fitted to: the
// largest whole one within it, but where the window is maximised or full
// screen, and not at a ratio that the window has not yet been fitted to.
TEST(TWindowFit, ALaterSizeIsMadeWholeWithinItButMaximisedOrFullScreen) {
  const QMargins drawn(0, 37, 0, 0);
  const struct {
    const char* why;
    QSize size;
    QMargins frame;
    double ratio;
    Qt::WindowStates states;
    std::optional<QSize> fitted;
  } cases[] = {
      {"a drag of the frame", {462, 201}, {}, 1.5, Qt::WindowNoState, QSize(462, 200)},
      {"with Qt's frame", {462, 200}, drawn, 1.5, Qt::WindowNoState, QSize(462, 199)},
      {"whole with Qt's frame", {462, 201}, drawn, 1.5, Qt::WindowNoState, std::nullopt},
      {"maximised", {1280, 987}, {}, 1.25, Qt::WindowMaximized, std::nullopt},
      {"full screen", {1280, 1023}, {}, 1.25, Qt::WindowFullScreen, std::nullopt},
      {"whole at 1", {462, 201}, {}, 1, Qt::WindowNoState, std::nullopt},
      {"a ratio not yet fitted", {462, 201}, {}, 1.75, Qt::WindowNoState, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TWindowFit fit = Designed();
    fit.WholeDevicePixels(QSize(573, 587), c.frame, c.ratio == 1.75 ? 1.25 : c.ratio);
    EXPECT_EQ(fit.Resized(c.size, c.frame, c.ratio, c.states), c.fitted);
  }
}

}  // namespace
}  // namespace ui
