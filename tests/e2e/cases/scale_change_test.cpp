// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/session_case.h"
#include "e2e/views.h"

namespace e2e {
namespace {

// The share of the view's lit pixels that have a lit pixel at most one pixel
// away in the picture: near 1 for the view drawn again through other pixels,
// low for a view laid out elsewhere.
double ShareShown(const QImage& picture, const QImage& view) {
  const auto lit = [](const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           (image.pixel(x, y) & 0xFFFFFF) != 0;
  };
  int litInView = 0;
  int shown = 0;
  for (int y = 0; y < view.height(); ++y) {
    for (int x = 0; x < view.width(); ++x) {
      if (!lit(view, x, y)) continue;
      ++litInView;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) near = lit(picture, x + dx, y + dy);
      }
      shown += near ? 1 : 0;
    }
  }
  return litInView == 0 ? 0.0 : static_cast<double>(shown) / litInView;
}

// A session whose output changes its scale while the window shows.
struct TScaleChange {
  TSessionKind Kind;
  double NewScale;
};

void PrintTo(const TScaleChange& change, std::ostream* out) {
  *out << change.Kind.Name << " to " << change.NewScale;
}

class ScaleChange : public testing::TestWithParam<TScaleChange> {
 protected:
  void SetUp() override {
    FSession = MakeSession(GetParam().Kind);
    FSession->Start();
  }

  std::unique_ptr<TSession> FSession;
};

// The next paint lays the view out for the new pixels, centred in them. The
// output may show the paint resampled rather than pixel for pixel: Qt 6.4
// keeps the window's backing store at the old scale, and KWin 6.3 keeps the
// window's size in layout pixels, 573 x 587, which at 150 % is no whole
// number of output pixels.
TEST_P(ScaleChange, LaysTheViewOutAgain) {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  const int32_t radius = FSession->StartRadius();
  ASSERT_TRUE(WaitFor([&] { return IsView(FSession->Area(), 0, radius); }))
      << "the start view at scale " << GetParam().Kind.Scale;
  FSession->SetOutputScale(GetParam().NewScale);
  if (HasFatalFailure()) return;
  FSession->Key(TKey::Up);
  // Frames from the middle of the change, or from before the key, show the
  // view laid out at the old scale: each is waited past.
  double share = 0;
  EXPECT_TRUE(WaitFor([&] {
    const QImage area = FSession->Area();
    if (area.isNull()) return false;
    const QPoint middle(area.width() / 2, area.height() / 2);
    share = ShareShown(area, ExpectedView(area.size(), middle, 1, radius));
    return share > 0.9;
  })) << "Alfa stepped up, the view centred in the new pixels, one output pixel a device pixel; "
         "last share "
      << share;
  std::printf("a change of scale: %.3f of the view's lit pixels shown\n", share);
}

// From 2 to 1, from 1 to 1.5, and from 1.25 to 1.75 (572 x 588 is whole at
// both: KWin 6.7 keeps it, so that only the new ratio lays the view out
// again; KWin 6.3 gives the window 571 x 588, which the program's fit makes
// whole), where the desktop has sessions at both scales.
std::vector<TScaleChange> ScaleChanges() {
  const std::vector<TSessionKind> all = Sessions();
  const auto hasScale = [&](double scale) {
    return std::any_of(all.begin(), all.end(),
                       [&](const TSessionKind& kind) { return kind.Scale == scale; });
  };
  constexpr std::pair<double, double> kChanges[] = {{2, 1}, {1, 1.5}, {1.25, 1.75}};
  std::vector<TScaleChange> changes;
  for (const TSessionKind& kind : SessionsThatCan({&TCapabilities::ChangesScale})) {
    for (const auto& [from, to] : kChanges) {
      if (kind.Scale == from && hasScale(to)) changes.push_back({kind, to});
    }
  }
  return changes;
}

// A session's name and its new scale in hundredths, as "KWinNative1To150".
std::string NameOfChange(const testing::TestParamInfo<TScaleChange>& info) {
  return std::string(info.param.Kind.Name) + "To" +
         std::to_string(std::lround(info.param.NewScale * 100));
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScaleChange);
INSTANTIATE_TEST_SUITE_P(Sessions, ScaleChange, testing::ValuesIn(ScaleChanges()), NameOfChange);

}  // namespace
}  // namespace e2e
