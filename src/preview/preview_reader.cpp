// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/preview_reader.h"

#include <libwmf/types.h>
#include <sys/types.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "picture/bitmap.h"
#include "picture/bmp_reader.h"
#include "picture/errors.h"
#include "picture/mul_div.h"

namespace preview {
namespace {

// Icons and metafiles larger than this are not read.
constexpr qsizetype kMaxFileBytes = qsizetype{64} << 20;
// Metafiles are measured at the screen's usual 96 pixels per inch.
constexpr int kPixelsPerInch = 96;
constexpr int kHundredthsOfMillimetrePerInch = 2540;
constexpr int kPointsPerInch = 72;

// A length's positive number of pixels at 96 pixels per inch, from the
// length in units of which unitsPerInch make an inch; nothing for none.
std::optional<int> Pixels(int64_t length, int unitsPerInch) {
  const std::optional<int32_t> pixels = picture::MulDiv(length, kPixelsPerInch, unitsPerInch);
  if (length <= 0 || unitsPerInch <= 0 || !pixels || *pixels <= 0) return std::nullopt;
  return pixels;
}

// A box's size in pixels at 96 pixels per inch, from its size in units of
// which unitsPerInch make an inch; nothing for an empty box.
std::optional<QSize> PixelSize(const QRect& box, int unitsPerInch) {
  const auto width = Pixels(int64_t{box.right()} - box.left(), unitsPerInch);
  const auto height = Pixels(int64_t{box.bottom()} - box.top(), unitsPerInch);
  if (!width || !height) return std::nullopt;
  return QSize(*width, *height);
}

int32_t Int32At(const QByteArray& bytes, qsizetype offset) {
  return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

int16_t Int16At(const QByteArray& bytes, qsizetype offset) {
  return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

// A shown pixel averages the bitmap's pixels under it, taken from at most
// this many rows spread over its height, so that a picture many thousand
// rows high costs a few rows' reading per shown row.
constexpr int64_t kRowsPerShownRow = 4;

// Red, green, blue and count of the pixels added up for each shown column.
using TSums = std::vector<std::array<uint64_t, 4>>;

void AddRow(std::span<const uint32_t> row, const std::vector<int>& shownColumn, TSums& sums) {
  for (size_t x = 0; x < row.size(); ++x) {
    auto& sum = sums[static_cast<size_t>(shownColumn[x])];
    sum[0] += (row[x] >> 16) & 0xFF;
    sum[1] += (row[x] >> 8) & 0xFF;
    sum[2] += row[x] & 0xFF;
    sum[3] += 1;
  }
}

void WriteAverages(const TSums& sums, QRgb* out) {
  for (const auto& sum : sums) {
    *out++ = qRgb(static_cast<int>(sum[0] / sum[3]), static_cast<int>(sum[1] / sum[3]),
                  static_cast<int>(sum[2] / sum[3]));
  }
}

// The bitmap scaled down to shown, read a row at a time, so that no second
// full-size copy of it is made.
QImage ScaledBitmap(const picture::TBitmap& bitmap, QSize shown) {
  QImage image(shown, QImage::Format_RGB32);
  if (image.isNull()) return image;
  const int32_t width = bitmap.Width();
  const int32_t height = bitmap.Height();
  std::vector<int> shownColumn(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x) {
    shownColumn[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * shown.width() / width);
  }
  std::vector<uint32_t> row(static_cast<size_t>(width));
  TSums sums(static_cast<size_t>(shown.width()));
  for (int shownY = 0; shownY < shown.height(); ++shownY) {
    const int64_t first = int64_t{shownY} * height / shown.height();
    const int64_t end = int64_t{shownY + 1} * height / shown.height();
    const int64_t step = std::max<int64_t>(1, (end - first) / kRowsPerShownRow);
    std::fill(sums.begin(), sums.end(), std::array<uint64_t, 4>{});
    for (int64_t y = first; y < end; y += step) {
      bitmap.CopyRow(static_cast<int32_t>(y), 0, row);
      AddRow(row, shownColumn, sums);
    }
    WriteAverages(sums, reinterpret_cast<QRgb*>(image.scanLine(shownY)));
  }
  return image;
}

TPreview ReadBitmap(int fd, QSize bound) {
  try {
    const picture::TBitmap bitmap = picture::ReadBmpDescriptor(fd);
    if (bitmap.Empty()) return {};
    const QSize size(bitmap.Width(), bitmap.Height());
    return {size, ScaledBitmap(bitmap, FitWithin(size, bound))};
  } catch (const picture::Exception&) {
    return {};
  }
}

TPreview ReadIcon(const QByteArray& contents, QSize bound) {
  QBuffer buffer;
  buffer.setData(contents);
  QImageReader reader(&buffer, "ico");
  const QImage icon = reader.read();
  if (icon.isNull()) return {};
  const QSize shown = FitWithin(icon.size(), bound);
  return {icon.size(), shown == icon.size()
                           ? icon
                           : icon.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
}

// The whole file, or nothing when reading fails or it holds more than
// kMaxFileBytes; the bytes are counted as they are read, as a file's stated
// size can be 0 for a file without end.
QByteArray ReadSmallFile(int fd) {
  QByteArray contents(kMaxFileBytes + 1, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < contents.size()) {
    const ssize_t read =
        ::read(fd, contents.data() + got, static_cast<size_t>(contents.size() - got));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return {};
    if (read == 0) break;
    got += read;
  }
  if (got > kMaxFileBytes) return {};
  contents.truncate(got);
  return contents;
}

// The drawing on white, its view box stretched over the whole picture.
QImage Render(QSvgRenderer& renderer, QSize shown) {
  QImage image(shown, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// What an enhanced metafile's header states: the bounds of what it draws in
// the reference device's pixels, the frame round the picture in hundredths of
// a millimetre, and the reference device's size in pixels and millimetres.
struct TEmfHeader {
  QRect Bounds;
  QRect Frame;
  QSize DevicePixels;
  QSize DeviceMillimetres;
};

std::optional<TEmfHeader> ReadEmfHeader(const QByteArray& contents) {
  constexpr qsizetype kHeaderBytes = 88;
  constexpr int32_t kHeaderRecord = 1;
  constexpr int32_t kSignature = 0x464D4520;  // " EMF"
  if (contents.size() < kHeaderBytes || Int32At(contents, 0) != kHeaderRecord ||
      Int32At(contents, 40) != kSignature) {
    return std::nullopt;
  }
  const auto rect = [&contents](qsizetype at) {
    return QRect(QPoint(Int32At(contents, at), Int32At(contents, at + 4)),
                 QPoint(Int32At(contents, at + 8), Int32At(contents, at + 12)));
  };
  return TEmfHeader{rect(8), rect(24), QSize(Int32At(contents, 72), Int32At(contents, 76)),
                    QSize(Int32At(contents, 80), Int32At(contents, 84))};
}

// The frame in the drawing's own units: the reference device's pixels, moved
// so that the bounds' top-left corner is the origin, as libemf2svg draws.
QRectF FrameInDrawing(const TEmfHeader& header) {
  const double perHundredthX =
      header.DevicePixels.width() / (header.DeviceMillimetres.width() * 100.0);
  const double perHundredthY =
      header.DevicePixels.height() / (header.DeviceMillimetres.height() * 100.0);
  const QRect& frame = header.Frame;
  return QRectF(frame.left() * perHundredthX - header.Bounds.left(),
                frame.top() * perHundredthY - header.Bounds.top(),
                static_cast<double>(int64_t{frame.right()} - frame.left()) * perHundredthX,
                static_cast<double>(int64_t{frame.bottom()} - frame.top()) * perHundredthY);
}

// Whether the record at offset, of the given type and size, is text given as
// glyph indexes, or too short to say.
bool IsGlyphIndexText(const QByteArray& contents, qsizetype at, int32_t type, uint32_t size) {
  constexpr int32_t kExtTextOutA = 83;
  constexpr int32_t kExtTextOutW = 84;
  constexpr int32_t kSmallTextOut = 108;
  constexpr int32_t kGlyphIndex = 0x10;
  qsizetype options = 0;
  if (type == kExtTextOutA || type == kExtTextOutW) options = 52;
  if (type == kSmallTextOut) options = 20;
  if (options == 0) return false;
  return size < options + 4 || (Int32At(contents, at + options) & kGlyphIndex) != 0;
}

QByteArray EnhancedMetafileAsSvg(QByteArray& contents) {
  generatorOptions options{};
  options.svgDelimiter = true;
  char* svg = nullptr;
  size_t length = 0;
  const int converted =
      emf2svg(contents.data(), static_cast<size_t>(contents.size()), &svg, &length, &options);
  const std::unique_ptr<char, decltype(&std::free)> owned(svg, &std::free);
  if (!converted || svg == nullptr) return {};
  return QByteArray(svg, static_cast<qsizetype>(length));
}

TPreview ReadEnhancedMetafile(QByteArray contents, QSize bound) {
  const auto header = ReadEmfHeader(contents);
  if (!header || header->DevicePixels.isEmpty() || header->DeviceMillimetres.isEmpty()) return {};
  // Measured as the system measures a metafile: its frame at 96 pixels per inch.
  const auto size = PixelSize(header->Frame, kHundredthsOfMillimetrePerInch);
  if (!size || !LibraryCanTakeEnhancedMetafile(contents)) return {};
  QSvgRenderer renderer(EnhancedMetafileAsSvg(contents));
  if (!renderer.isValid()) return {};
  renderer.setViewBox(FrameInDrawing(*header));
  return {*size, Render(renderer, FitWithin(*size, bound))};
}

// A placeable metafile's header: its bounding box in its own units, and how
// many of those make an inch.
struct TPlaceableHeader {
  QRect Box;
  int UnitsPerInch = 0;
};

std::optional<TPlaceableHeader> ReadPlaceableHeader(const QByteArray& contents) {
  constexpr qsizetype kHeaderBytes = 22;
  constexpr uint32_t kKey = 0x9AC6CDD7;
  if (contents.size() < kHeaderBytes || static_cast<uint32_t>(Int32At(contents, 0)) != kKey) {
    return std::nullopt;
  }
  return TPlaceableHeader{QRect(QPoint(Int16At(contents, 6), Int16At(contents, 8)),
                                QPoint(Int16At(contents, 10), Int16At(contents, 12))),
                          qFromLittleEndian<quint16>(contents.constData() + 14)};
}

// Plays a metafile through libwmf's SVG device into memory, the box (in
// points) stretched over the shown size.
QByteArray MetafileAsSvg(wmfAPI* api, wmfD_Rect box, QSize shown) {
  wmf_svg_t* device = WMF_SVG_GetData(api);
  device->out = wmf_stream_create(api, nullptr);
  device->Description = const_cast<char*>("");
  device->bbox = box;
  device->width = static_cast<unsigned int>(shown.width());
  device->height = static_cast<unsigned int>(shown.height());
  const bool played = wmf_play(api, 0, &box) == wmf_E_None;
  char* svg = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, device->out, &svg, &length);
  if (!played || svg == nullptr) return {};
  return QByteArray(svg, static_cast<qsizetype>(length));
}

// What a metafile shows: its size at 96 pixels per inch, and the box, in
// points, that is stretched over it.
struct TMetafileFrame {
  QSize Size;
  wmfD_Rect Box;
};

// A placeable metafile is measured by its bounding box, margins included.
std::optional<TMetafileFrame> PlaceableFrame(const TPlaceableHeader& placeable) {
  const QRect& units = placeable.Box;
  const auto size = PixelSize(units, placeable.UnitsPerInch);
  if (!size) return std::nullopt;
  const double pointsPerUnit = double{kPointsPerInch} / placeable.UnitsPerInch;
  const auto points = [pointsPerUnit](int units) {
    return static_cast<float>(units * pointsPerUnit);
  };
  return TMetafileFrame{*size,
                        {{points(units.left()), points(units.top())},
                         {points(units.right()), points(units.bottom())}}};
}

// Another metafile is measured by what it draws.
std::optional<TMetafileFrame> DrawnFrame(wmfAPI* api, wmfD_Rect drawn) {
  unsigned int width = 0;
  unsigned int height = 0;
  wmf_display_size(api, &width, &height, kPixelsPerInch, kPixelsPerInch);
  const QSize size(static_cast<int>(width), static_cast<int>(height));
  if (size.isEmpty()) return std::nullopt;
  return TMetafileFrame{size, drawn};
}

TPreview PlayMetafile(wmfAPI* api, const QByteArray& contents, QSize bound) {
  wmfD_Rect drawn{};
  if (wmf_scan(api, 0, &drawn) != wmf_E_None) return {};
  const auto placeable = ReadPlaceableHeader(contents);
  const auto frame = placeable ? PlaceableFrame(*placeable) : DrawnFrame(api, drawn);
  if (!frame) return {};
  const QSize shown = FitWithin(frame->Size, bound);
  QSvgRenderer renderer(MetafileAsSvg(api, frame->Box, shown));
  if (!renderer.isValid()) return {};
  return {frame->Size, Render(renderer, shown)};
}

TPreview ReadMetafile(QByteArray contents, QSize bound) {
  if (contents.isEmpty()) return {};
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL;
  TPreview preview;
  if (wmf_api_create(&api, flags, &options) == wmf_E_None &&
      wmf_mem_open(api, reinterpret_cast<unsigned char*>(contents.data()),
                   static_cast<long>(contents.size())) == wmf_E_None) {
    preview = PlayMetafile(api, contents, bound);
    wmf_mem_close(api);
  }
  if (api) wmf_api_destroy(api);
  return preview;
}

}  // namespace

bool LibraryCanTakeEnhancedMetafile(const QByteArray& contents) {
  constexpr int32_t kEndOfFile = 14;
  constexpr qsizetype kRecordHeaderBytes = 8;
  qsizetype at = 0;
  int32_t type = 0;
  while (at < contents.size()) {
    if (contents.size() - at < kRecordHeaderBytes) return false;
    type = Int32At(contents, at);
    const auto size = static_cast<uint32_t>(Int32At(contents, at + 4));
    if (size < kRecordHeaderBytes || size % 4 != 0 || size > contents.size() - at ||
        IsGlyphIndexText(contents, at, type, size)) {
      return false;
    }
    at += size;
  }
  return type == kEndOfFile;
}

QSize FitWithin(QSize size, QSize bound) {
  if (size.width() <= bound.width() && size.height() <= bound.height()) return size;
  return size.scaled(bound, Qt::KeepAspectRatio).expandedTo({1, 1});
}

TPreview ReadPreview(int fd, const QString& extension, QSize bound) {
  const QString kind = extension.toLower();
  if (kind == "bmp") return ReadBitmap(fd, bound);
  if (kind == "ico") return ReadIcon(ReadSmallFile(fd), bound);
  if (kind == "emf") return ReadEnhancedMetafile(ReadSmallFile(fd), bound);
  if (kind == "wmf") return ReadMetafile(ReadSmallFile(fd), bound);
  return {};
}

}  // namespace preview
