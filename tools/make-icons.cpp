// SPDX-License-Identifier: GPL-2.0-or-later
// make-icons: draws the program's icon at the sizes that desktops look up,
// from the same globe as the 32 x 32 window icon: a blue sphere, a silver
// grid and a navy outline, on nothing. The build runs it as
//
//   make-icons WINDOW-ICON.xpm FOLDER
//
// and it writes FOLDER/NxN/apps/org.orbelin.Orbelin.png for each size and
// FOLDER/scalable/apps/org.orbelin.Orbelin.svg. The two small sizes are the
// window icon itself; the larger ones and the scalable one are painted by
// the globe's own painter.

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "globe/surface.h"
#include "picture/bitmap.h"
#include "tools/svg_picture.h"

namespace {

constexpr char kName[] = "org.orbelin.Orbelin";
constexpr int kPaintedSizes[] = {48, 64, 128, 256};
constexpr int kScalableSize = 256;
constexpr globe::TColor kSilver = 0xC0C0C0;
constexpr QRgb kBlue = 0xFF0000FF;

globe::TPaintInputs IconView(int size, const picture::TBitmap& nothing) {
  return {.CenterX = size / 2,
          .CenterY = size / 2,
          .Radius = size / 2 - 1,
          .Alfa = 20,
          .Beta = 30,
          .Background = nothing,
          .GridPen = {.Color = kSilver},
          .OutlinePen = {.Color = globe::clNavy}};
}

QImage PaintedIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  const double radius = size / 2.0 - 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x + 0.5 - size / 2.0;
      const double dy = y + 0.5 - size / 2.0;
      if (dx * dx + dy * dy <= radius * radius) icon.setPixel(x, y, kBlue);
    }
  }
  globe::TRasterSurface surface(
      std::span(reinterpret_cast<uint32_t*>(icon.bits()), static_cast<size_t>(size) * size), size,
      size);
  const picture::TBitmap nothing;
  globe::PaintGlobe(surface, IconView(size, nothing));
  return icon;
}

std::string ScalableIcon() {
  const picture::TBitmap nothing;
  globe::TRecordingSurface surface;
  globe::PaintGlobe(surface, IconView(kScalableSize, nothing));
  const std::string middle = std::to_string(kScalableSize / 2);
  const std::string sphere = "<circle cx=\"" + middle + "\" cy=\"" + middle + "\" r=\"" +
                             std::to_string(kScalableSize / 2 - 1) + "\" fill=\"#0000FF\"/>\n";
  return tools::SvgDocument(kScalableSize, kScalableSize,
                            sphere + tools::SvgElements(surface.Operations(), nothing));
}

QString PathFor(const QString& folder, const QString& size, const char* extension) {
  const QString apps = folder + "/" + size + "/apps";
  QDir().mkpath(apps);
  return apps + "/" + kName + extension;
}

bool Save(const QImage& icon, const QString& folder) {
  const QString size = QString("%1x%1").arg(icon.width());
  return icon.save(PathFor(folder, size, ".png"), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-icons WINDOW-ICON.xpm FOLDER\n");
    return 2;
  }
  const QImage windowIcon(argv[1]);
  const QString folder = QFile::decodeName(argv[2]);
  bool saved =
      !windowIcon.isNull() && Save(windowIcon, folder) &&
      Save(windowIcon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation), folder);
  for (const int size : kPaintedSizes) saved = saved && Save(PaintedIcon(size), folder);
  QFile scalable(PathFor(folder, "scalable", ".svg"));
  saved = saved && scalable.open(QIODevice::WriteOnly) &&
          scalable.write(QByteArray::fromStdString(ScalableIcon())) > 0;
  if (!saved) std::fprintf(stderr, "make-icons: the icons could not be written\n");
  return saved ? 0 : 1;
}
