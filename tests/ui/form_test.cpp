// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/form.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

namespace ui {
namespace {

// A window with a top bar, a client area and one freely placed control.
class TLayoutForm : public TForm {
 public:
  // The sizes are laid out for a text height of 13, and ScaleLayout comes after the last Place so
  // that it finds the three controls placed.
  explicit TLayoutForm(int fontPixels) {
    SetDesignFont("DejaVu Sans", fontPixels);
    Place(&FTop, {0, 0, 100, 13}, TAlign::alTop);
    Place(&FClient, {0, 13, 100, 39}, TAlign::alClient);
    Place(&FFree, {13, 26, 39, 13});
    ScaleLayout();
  }

  QWidget FTop{this};
  QWidget FClient{this};
  QWidget FFree{this};
};

TEST(TForm, ScalesPlacedControlsByTheTextHeightOverThirteen) {
  TLayoutForm form(30);
  const int h = QFontMetrics(form.font()).height();
  // At a text height of 13 the scale would be one, and controls left unscaled would pass too.
  ASSERT_NE(h, 13);
  // The designed {13, 26, 39, 13} times h / 13 gives h, 2h, 3h and h: multiples of 13 leave
  // nothing to round.
  EXPECT_EQ(form.FFree.geometry(), QRect(h, 2 * h, 3 * h, h));
  EXPECT_EQ(form.FTop.height(), h);
}

TEST(TForm, FitsTheTopAndClientControlsToEveryNewSize) {
  TLayoutForm form(11);
  form.resize(300, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const int top = form.FTop.height();
  EXPECT_EQ(form.FTop.geometry(), QRect(0, 0, 300, top));
  EXPECT_EQ(form.FClient.geometry(), QRect(0, top, 300, 200 - top));
  form.resize(120, 90);
  EXPECT_EQ(form.FClient.geometry(), QRect(0, top, 120, 90 - top));
}

}  // namespace
}  // namespace ui
