/*
 * Turns a picture file into a QImage, choosing the reader by the file's extension. Bitmaps go
 * through the project's own reader and icons through Qt. Both kinds of metafile are read into
 * memory under a size limit, converted to SVG text by a C library and drawn by one shared step
 * that caps the picture's sides. Text from the converters is copied into a QByteArray before their
 * buffers are released. The functions keep no state between calls.
 */
#include "ui/preview_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "picture/bmp_reader.h"
#include "picture/errors.h"

namespace ui {
namespace {

// Metafiles are drawn no larger than this on either side.
constexpr int kMaxMetafileSide = 2048;
// Nor read when larger than this.
constexpr qint64 kMaxMetafileBytes = 64 << 20;

QImage ImageOf(const picture::TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    // Each row is written straight into the image's own memory, from column 0 and exactly one
    // image width long.
    bitmap.CopyRow(
        y, 0,
        {reinterpret_cast<uint32_t*>(image.scanLine(y)), static_cast<size_t>(bitmap.Width())});
  }
  return image;
}

QImage ReadBitmap(const QString& path) {
  try {
    return ImageOf(picture::ReadBmpFile(QFile::encodeName(path).toStdString()));
  } catch (const picture::Exception&) {
    // Only the picture library's exceptions become a null image; other types pass on to the
    // caller.
    return QImage();
  }
}

QImage RenderSvg(const QByteArray& svg) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return QImage();
  // Each side is capped by itself: a default size of 4096 x 1000 becomes 2048 x 1000.
  const QSize size = renderer.defaultSize().boundedTo({kMaxMetafileSide, kMaxMetafileSide});
  if (size.isEmpty()) return QImage();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, and the drawing need not cover them all.
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

QByteArray ReadSmallFile(const QString& path) {
  QFile file(path);
  // Exactly 67,108,864 bytes are still read. A file that does not open, is too large or is empty
  // gives the same empty array, so callers need one test.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMetafileBytes) return {};
  return file.readAll();
}

QImage ReadEnhancedMetafile(const QString& path) {
  QByteArray contents = ReadSmallFile(path);
  if (contents.isEmpty()) return QImage();
  generatorOptions options{};
  options.nameSpace = const_cast<char*>("svg");
  options.svgDelimiter = true;
  char* svg = nullptr;
  size_t length = 0;
  const int converted =
      emf2svg(contents.data(), static_cast<size_t>(contents.size()), &svg, &length, &options);
  // Takes ownership before the result is checked, so the buffer is freed on the failure path too.
  const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
  if (!converted || svg == nullptr) return QImage();
  return RenderSvg(QByteArray(svg, static_cast<qsizetype>(length)));
}

// Plays a metafile through libwmf's SVG device into memory.
QByteArray MetafileAsSvg(wmfAPI* api, QByteArray& contents) {
  wmfD_Rect bounds{};
  // libwmf reads the bytes in place, so contents must stay unchanged until the metafile has been
  // played.
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(contents.data()),
                   static_cast<long>(contents.size())) != wmf_E_None ||
      wmf_scan(api, 0, &bounds) != wmf_E_None) {
    return {};
  }
  unsigned int width = 0;
  unsigned int height = 0;
  wmf_display_size(api, &width, &height, 72, 72);
  wmf_svg_t* device = WMF_SVG_GetData(api);
  // With no file given, the stream collects its output in memory, and wmf_stream_destroy() hands
  // that over below.
  device->out = wmf_stream_create(api, nullptr);
  device->Description = const_cast<char*>("");
  device->bbox = bounds;
  device->width = std::min<unsigned int>(width, kMaxMetafileSide);
  device->height = std::min<unsigned int>(height, kMaxMetafileSide);
  // The result is kept instead of returned at once, so that the stream and the input are closed
  // after a failed play as well.
  const bool played = wmf_play(api, 0, &bounds) == wmf_E_None;
  char* svg = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, device->out, &svg, &length);
  wmf_mem_close(api);
  if (!played || svg == nullptr) return {};
  // Copied here because the text lies in memory managed by libwmf, and ReadMetafile() destroys the
  // api next.
  return QByteArray(svg, static_cast<qsizetype>(length));
}

QImage ReadMetafile(const QString& path) {
  QByteArray contents = ReadSmallFile(path);
  if (contents.isEmpty()) return QImage();
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL;
  QByteArray svg;
  if (wmf_api_create(&api, flags, &options) == wmf_E_None) svg = MetafileAsSvg(api, contents);
  // Tests the pointer and not the result of the creation, so an api left by a failed creation is
  // destroyed too.
  if (api) wmf_api_destroy(api);
  return svg.isEmpty() ? QImage() : RenderSvg(svg);
}

}  // namespace

QImage ReadPreviewPicture(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return QImage();
  // Only the part after the last dot counts: "a.old.BMP" gives "bmp".
  const QString extension = info.suffix().toLower();
  if (extension == "bmp") return ReadBitmap(path);
  if (extension == "ico") return QImage(path, "ICO");
  if (extension == "emf") return ReadEnhancedMetafile(path);
  if (extension == "wmf") return ReadMetafile(path);
  return QImage();
}

}  // namespace ui
