// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e/views.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

#include "e2e/designed_window.h"

namespace e2e {

// Judges screenshots by exact pixels: the view that the painter would give is drawn afresh and
// compared with what was seen. IsView is the core, and ScaledLayoutShown repeats it for one text
// height after another, cutting off each layout's panel first. The rest finds or compares
// rectangles on a screenshot.
QImage ExpectedView(QSize size, QPoint center, int32_t alfa, int32_t radius) {
  const std::vector<uint32_t> pixels =
      ExpectedViewAt(size.width(), size.height(), center.x(), center.y(), alfa, radius);
  // This QImage only borrows the vector's memory, so the deep copy is needed before the vector
  // goes out of scope.
  return QImage(reinterpret_cast<const uchar*>(pixels.data()), size.width(), size.height(),
                QImage::Format_RGB32)
      .copy();
}

bool IsView(const QImage& seen, int32_t alfa, int32_t radius, std::optional<QPoint> center,
            int covered) {
  if (seen.isNull()) return false;
  for (int wider = 0; wider <= covered; ++wider) {
    for (int taller = 0; taller <= covered; ++taller) {
      const QSize area = seen.size() + QSize(wider, taller);
      // The middle moves with the assumed size: 299 columns seen centre on 149, but with one more
      // covered the area has 300 and centres on 150.
      const QPoint middle(area.width() / 2, area.height() / 2);
      if (seen == ExpectedView(area, center.value_or(middle), alfa, radius).copy(seen.rect())) {
        return true;
      }
    }
  }
  return false;
}

QImage AreaBelowPanel(const QImage& client, int panelHeight, double scale) {
  const int top = OutputPixelEdge(panelHeight, scale);
  const int height = client.height() - top;
  if (height <= 0) return {};
  return client.copy(0, top, client.width(), height);
}

std::optional<TScaledLayout> ScaledLayoutShown(const QImage& client, double scale,
                                               int lowestTextHeight) {
  // A text height of 40 is three times the designed one, past any font that
  // a desktop's dots per inch give.
  constexpr int kHighestTextHeight = 40;
  for (int textHeight = lowestTextHeight; textHeight <= kHighestTextHeight; ++textHeight) {
    const TScaledLayout layout = LayoutFor(textHeight, scale);
    if (IsView(AreaBelowPanel(client, layout.PanelHeight, scale), 0, layout.StartRadius)) {
      return layout;
    }
  }
  return std::nullopt;
}

QRect LargestBlackRectangle(const QImage& screen) {
  const auto black = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < screen.width() && y < screen.height() &&
           (screen.pixel(x, y) & 0xFFFFFF) == 0;
  };
  QRect largest;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      // Only a top left corner starts a rectangle: a black pixel with none to its left or above.
      if (!black(x, y) || black(x - 1, y) || black(x, y - 1)) continue;
      int right = x;
      while (black(right + 1, y)) ++right;
      int bottom = y;
      while (black(x, bottom + 1)) ++bottom;
      // Measured along the top row and left column alone, so the view's pixels inside do not cut
      // it short. Both corners are inclusive: 10 to 19 is 10 wide.
      const QRect found(QPoint(x, y), QPoint(right, bottom));
      if (found.width() * found.height() > largest.width() * largest.height()) largest = found;
    }
  }
  return largest;
}

QRect RectOf(const std::vector<int>& bounds) {
  return bounds.size() == 4 ? QRect(bounds[0], bounds[1], bounds[2], bounds[3]) : QRect();
}

bool ShowsOtherPixels(const QImage& screen, const QImage& before, const QRect& where) {
  return !where.isEmpty() && !screen.isNull() && screen.copy(where) != before.copy(where);
}

}  // namespace e2e
