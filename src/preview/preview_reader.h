// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace preview {

// A file's picture as the open-picture dialog previews it.
struct TPreview {
  // The picture's size as the file states it.
  QSize Size;
  // The picture, scaled down with its proportions kept where it would not
  // fit the size asked for; null when the file is no readable picture.
  QImage Picture;
};

// The picture's size scaled down, proportions kept, to fit within bound;
// unchanged when it fits. Neither side becomes smaller than 1.
QSize FitWithin(QSize size, QSize bound);

// Reads the file by its extension, case ignored: bitmaps (.bmp) with the
// program's own reader, icons (.ico) with Qt's, enhanced metafiles (.emf)
// and metafiles (.wmf) through their libraries and Qt SVG. A file that does
// not exist, has another extension or cannot be read gives a null picture.
TPreview ReadPreview(const QString& path, QSize bound);

}  // namespace preview
