// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/svg_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "globe/surface.h"
#include "picture/bitmap.h"

namespace tools {
namespace {

using globe::TOperation;
using globe::TOperationKind;

// Turns a recorded list of drawing operations into SVG text. The operations go one by one, in
// order, through a writer that keeps the current pen, brush state, pen position and a half-built
// path, and appends finished elements to one string. That order matters, because SVG paints later
// elements over earlier ones. Pixel positions are shifted to pixel centres on the way, and the
// bitmap is embedded as PNG data, so the result needs no other file. The elements can be had
// alone, wrapped in a document, or laid on a black background.
std::string Colour(globe::TColor color) {
  // Room for "#", six digits and the terminating zero; the mask below drops the top byte, so the
  // number never needs more than six digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", globe::PixelFromColor(color) & 0xFFFFFFu);
  return text;
}

// twice / 2, exactly: a whole number or one and a half.
std::string Halves(int64_t twice) {
  if (twice % 2 == 0) return std::to_string(twice / 2);
  // The sign is written apart because -1 / 2 is 0 and would lose it: -1 gives "-0.5" and -3 gives
  // "-1.5".
  return (twice < 0 ? "-" : "") + std::to_string((twice < 0 ? -twice : twice) / 2) + ".5";
}

// A pixel's centre, as an SVG coordinate.
std::string Centre(int64_t pixel) { return Halves(2 * pixel + 1); }

std::string EmbeddedPng(const picture::TBitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  // A failed allocation leaves a null image, so this must come before the rows are written into
  // it.
  if (image.isNull()) throw std::runtime_error("not enough memory for the picture");
  for (int32_t y = 0; y < picture.Height(); ++y) {
    picture.CopyRow(y, 0,
                    std::span(reinterpret_cast<uint32_t*>(image.scanLine(y)),
                              static_cast<size_t>(picture.Width())));
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("the picture could not be encoded");
  return "data:image/png;base64," + png.toBase64().toStdString();
}

std::string Image(const TOperation& draw, const picture::TBitmap& picture) {
  // An empty bitmap yields no element, and EmbeddedPng is not asked for an image of no size.
  if (picture.Empty()) return {};
  return "<image x=\"" + std::to_string(draw.X1) + "\" y=\"" + std::to_string(draw.Y1) +
         "\" width=\"" + std::to_string(picture.Width()) + "\" height=\"" +
         std::to_string(picture.Height()) + "\" xlink:href=\"" + EmbeddedPng(picture) + "\"/>\n";
}

// The ellipse that the box's pixels hold: its right and bottom edges lie
// outside it, so the outline's outermost pixel centres are half a pixel
// inside the box's left and top and one and a half inside the others.
std::string EllipseElement(const TOperation& box, const globe::TPen& pen, bool filled) {
  // The corners may come in either order. With X1 10 and X2 20, cx is 15 and rx is 4.5, so the
  // stroke's middle runs from 10.5 to 19.5, the centres of pixels 10 and 19.
  const int64_t left = std::min(box.X1, box.X2);
  const int64_t top = std::min(box.Y1, box.Y2);
  const int64_t width = std::max(box.X1, box.X2) - left;
  const int64_t height = std::max(box.Y1, box.Y2) - top;
  if (width == 0 || height == 0) return {};
  return "<ellipse cx=\"" + Halves(2 * left + width) + "\" cy=\"" + Halves(2 * top + height) +
         "\" rx=\"" + Halves(width - 1) + "\" ry=\"" + Halves(height - 1) + "\" fill=\"" +
         (filled ? Colour(globe::clBlack) : "none") + "\" stroke=\"" + Colour(pen.Color) +
         "\" stroke-width=\"" + std::to_string(pen.Width) + "\"/>\n";
}

// Turns the operations into SVG elements, one path for each run of
// connected lines.
class TSvgWriter {
 public:
  // Keeps only a reference, so the bitmap must outlive the writer.
  explicit TSvgWriter(const picture::TBitmap& picture) : FPicture(picture) {}

  void Add(const TOperation& operation) {
    switch (operation.Kind) {
      case TOperationKind::Draw:
        EndPath();
        FElements += Image(operation, FPicture);
        break;
      case TOperationKind::Pen:
        // The pending path is written before the pen changes, since EndPath takes colour and width
        // from FPen.
        EndPath();
        FPen = operation.Pen;
        break;
      case TOperationKind::BrushClear:
        // Nothing sets this back, so every later ellipse is unfilled. The pending path can stay
        // open because paths have no fill.
        FBrushClear = true;
        break;
      case TOperationKind::MoveTo:
        EndPath();
        FPath = "M" + Centre(operation.X1) + " " + Centre(operation.Y1);
        break;
      case TOperationKind::LineTo:
        // After a pen change, an ellipse or a picture the path is empty, so the line resumes from
        // the last position; before any move that is pixel 0, 0.
        if (FPath.empty()) FPath = "M" + Centre(FPenX) + " " + Centre(FPenY);
        FPath += " L" + Centre(operation.X1) + " " + Centre(operation.Y1);
        FLines = true;
        break;
      case TOperationKind::Ellipse:
        EndPath();
        FElements += EllipseElement(operation, FPen, !FBrushClear);
        break;
    }
    if (operation.Kind == TOperationKind::MoveTo || operation.Kind == TOperationKind::LineTo) {
      FPenX = operation.X1;
      FPenY = operation.Y1;
    }
  }

  std::string Elements() {
    // The last run of lines has no operation after it to end it.
    EndPath();
    return FElements;
  }

 private:
  void EndPath() {
    // A MoveTo without a LineTo leaves only a start point, which is dropped here.
    if (FLines) {
      FElements += "<path d=\"" + FPath + "\" fill=\"none\" stroke=\"" + Colour(FPen.Color) +
                   "\" stroke-width=\"" + std::to_string(FPen.Width) + "\"/>\n";
    }
    FPath.clear();
    FLines = false;
  }

  const picture::TBitmap& FPicture;
  globe::TPen FPen;
  bool FBrushClear = false;
  int64_t FPenX = 0;
  int64_t FPenY = 0;
  std::string FPath;
  bool FLines = false;
  std::string FElements;
};

}  // namespace

std::string SvgElements(const std::vector<TOperation>& operations,
                        const picture::TBitmap& picture) {
  TSvgWriter writer(picture);
  for (const TOperation& operation : operations) writer.Add(operation);
  return writer.Elements();
}

std::string SvgDocument(int32_t width, int32_t height, const std::string& elements) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  // The viewBox equals the size, so one SVG unit is one pixel; the xlink namespace is needed by
  // the href that Image writes.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "version=\"1.1\" width=\"" +
         w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n" + elements +
         "</svg>\n";
}

std::string SvgOfPaint(const std::vector<TOperation>& operations, const picture::TBitmap& picture,
                       int32_t width, int32_t height) {
  // Goes first so that everything else is painted over it.
  const std::string black = "<rect width=\"" + std::to_string(width) + "\" height=\"" +
                            std::to_string(height) + "\" fill=\"" + Colour(globe::clBlack) +
                            "\"/>\n";
  return SvgDocument(width, height, black + SvgElements(operations, picture));
}

}  // namespace tools
