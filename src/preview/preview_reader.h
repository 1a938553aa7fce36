// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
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

// Whether libemf2svg may be given the enhanced metafile: it reads beyond its
// buffer on text given as glyph indexes (in EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW
// and EMR_SMALLTEXTOUT records, or one too short to say), on a record whose
// size is not a multiple of four or runs past the file, and on a file whose
// last record is not its end.
bool LibraryCanTakeEnhancedMetafile(const QByteArray& contents);

// Reads the regular file open on fd as its extension says, case ignored:
// bitmaps ("bmp") with the program's own reader, icons ("ico") with Qt's,
// enhanced metafiles ("emf") and metafiles ("wmf") through their libraries and
// Qt SVG. Another extension, a file that cannot be read, and an icon or
// metafile of more than 64 MiB, counted as read whatever size the file
// states, give a null picture.
TPreview ReadPreview(int fd, const QString& extension, QSize bound);

}  // namespace preview
