#pragma once

#include <QImage>
#include <QString>

namespace ui {

// The picture of a file as the open-picture dialog previews it, read by the
// file's extension, case ignored: bitmaps (.bmp), icons (.ico), enhanced
// metafiles (.emf) and metafiles (.wmf). A null image when the file does
// not exist, has another extension or cannot be read.
QImage ReadPreviewPicture(const QString& path);

}  // namespace ui
