// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/widget_pixels.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdint>
#include <optional>

namespace {

// The window's designed layout: the panel along the top, the drawing area
// below it.
const QRect kPanel(0, 0, 565, 41);
const QRect kArea(0, 41, 565, 512);

struct TRatioCase {
  double Ratio;
  QRect Area;  // the area's device pixels
};

class DevicePixelsTest : public testing::TestWithParam<TRatioCase> {};

// The area's height in device pixels is the designed height times the
// ratio at the scales people use, and the panel's pixels end where the
// area's begin, whatever the rounding.
TEST_P(DevicePixelsTest, AreaAndPanelMeetWithoutGapOrOverlap) {
  const TRatioCase& ratioCase = GetParam();
  const QRect area = ui::DeviceRectOf(kArea, ratioCase.Ratio);
  EXPECT_EQ(area, ratioCase.Area);
  EXPECT_EQ(ui::DeviceRectOf(kPanel, ratioCase.Ratio).bottom() + 1, area.top());
}

// A change in the area's pixels is repainted through layout pixels that
// cover all of it, and a paint of those reaches every changed pixel.
TEST_P(DevicePixelsTest, LayoutPixelsOfAChangeCoverIt) {
  const double ratio = GetParam().Ratio;
  for (const QRect& changed : {QRect(51, 51, 1, 1), QRect(100, 103, 7, 2), QRect(0, 0, 3, 640)}) {
    const QRect layout = ui::LayoutPixelsTouchedBy(changed, ratio);
    EXPECT_TRUE(ui::DevicePixelsTouchedBy(layout, ratio).contains(changed))
        << changed.x() << ", " << changed.y() << " at " << ratio;
    EXPECT_TRUE(ui::DevicePixelsTouchedBy(layout, ratio).contains(ui::DeviceRectOf(layout, ratio)));
  }
}

INSTANTIATE_TEST_SUITE_P(Ratios, DevicePixelsTest,
                         testing::Values(TRatioCase{1, QRect(0, 41, 565, 512)},
                                         TRatioCase{1.25, QRect(0, 51, 706, 640)},
                                         TRatioCase{1.5, QRect(0, 62, 848, 768)},
                                         TRatioCase{1.75, QRect(0, 72, 989, 896)},
                                         TRatioCase{2, QRect(0, 82, 1130, 1024)}));

// The designed window, 573 x 587, fitted to whole device pixels: at the
// nearest size, the larger one on a tie, and left be where no whole size is
// near.
TEST(WholeDevicePixelSize, IsTheNearestWholeSize) {
  const QSize designed(573, 587);
  EXPECT_EQ(ui::WholeDevicePixelSize(designed, 1), designed);
  EXPECT_EQ(ui::WholeDevicePixelSize(designed, 2), designed);
  EXPECT_EQ(ui::WholeDevicePixelSize(designed, 1.25), QSize(572, 588));
  EXPECT_EQ(ui::WholeDevicePixelSize(designed, 1.5), QSize(574, 588));
  EXPECT_EQ(ui::WholeDevicePixelSize(designed, 1.75), QSize(572, 588));
  EXPECT_EQ(ui::WholeDevicePixelSize(designed, 1.05), designed);
  EXPECT_EQ(ui::WholeDevicePixelSize(QSize(1, 1), 1.75), QSize(4, 4));
}

// A size that a compositor gives while it resizes the window, the largest
// that it allows: the largest whole size within it, and the size itself where
// none is near.
TEST(WholeDevicePixelSizeWithin, IsTheLargestWholeSizeNotLarger) {
  const struct {
    QSize given;
    double ratio;
    QSize whole;
  } cases[] = {
      {{462, 201}, 1.5, {462, 200}}, {{461, 301}, 1.25, {460, 300}}, {{234, 215}, 1.75, {232, 212}},
      {{462, 201}, 1, {462, 201}},   {{462, 201}, 2, {462, 201}},    {{463, 205}, 1.01, {463, 205}},
      {{3, 3}, 1.75, {3, 3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::WholeDevicePixelSizeWithin(c.given, c.ratio), c.whole) << c.ratio;
  }
}

// A painter that enlarges a widget 11 layout pixels wide by 1.5 and moves
// it by 0.75 lays it on 16 device pixels from the second (its corners at
// 0.75 and 17.25): the widget's pixels are there, and a widget that expects
// 17 pixels is not painted in place.
TEST(WidgetPixelsOf, AreWhereThePainterLaysTheWidget) {
  QImage image(40, 40, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setTransform(QTransform::fromTranslate(0.75, 0.75).scale(1.5, 1.5));
  const std::optional<ui::TWidgetPixels> pixels =
      ui::WidgetPixelsOf(painter, QSize(11, 11), QSize(16, 16));
  ASSERT_TRUE(pixels.has_value());
  EXPECT_EQ(pixels->Pixels.data(), reinterpret_cast<uint32_t*>(image.bits()) + 40 + 1);
  EXPECT_EQ(pixels->Stride, 40);
  EXPECT_FALSE(ui::WidgetPixelsOf(painter, QSize(11, 11), QSize(17, 17)).has_value());
  EXPECT_FALSE(ui::WidgetPixelsOf(painter, QSize(30, 30), QSize(45, 45)).has_value())
      << "beyond the image";
}

TEST(DevicePixelAt, IsThePixelThatHoldsThePoint) {
  EXPECT_EQ(ui::DevicePixelAt(QPointF(100, 80), 1.25), QPoint(125, 100));
  EXPECT_EQ(ui::DevicePixelAt(QPointF(100.5, 80.75), 1.5), QPoint(150, 121));
  EXPECT_EQ(ui::DevicePixelAt(QPointF(0.5, 0.4), 2), QPoint(1, 0));
}

}  // namespace
