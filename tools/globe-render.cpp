// SPDX-License-Identifier: GPL-2.0-or-later
// globe-render: paints one view of the globe, headless, to a PNG or SVG file
// or as the trace of its drawing operations.

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "globe/painter.h"
#include "globe/raster_surface.h"
#include "globe/recording_surface.h"
#include "globe/surface.h"
#include "picture/bitmap.h"
#include "picture/errors.h"
#include "tools/svg_picture.h"

namespace {

// Turns a command line into one painted view of the globe. The arguments become a TOptions, ViewOf
// fills in what was not given, and PaintGlobe draws the result on one of two surfaces: a raster
// one over an image's pixels for PNG, or a recording one whose operations become trace lines or
// SVG. Helpers report failure by throwing, and main alone turns that into a message and an exit
// status. Output files are opened only once their whole content is ready in memory.
constexpr const char* kUsage =
    "usage: globe-render [--size WxH] [--alfa N] [--beta N] [--radius N] [--center X,Y] "
    "[--background FILE.bmp] (--trace | -o FILE.png | -o FILE.svg)";
// The limits and defaults quoted here are set elsewhere, in kMaxSide, TOptions and ViewOf, and
// must be changed together with them.
constexpr const char* kOptions =
    "Paints one view of the Orbelin globe, as the program's window does.\n"
    "\n"
    "  --size WxH            the drawing area, 1x1 to 16384x16384 (565x512)\n"
    "  --alfa N              the turn about the screen's horizontal axis, degrees (0)\n"
    "  --beta N              the turn about the screen's vertical axis, degrees (0)\n"
    "  --radius N            the globe's radius in pixels (3 * H / 7)\n"
    "  --center X,Y          the globe's centre in pixels (W / 2, H / 2)\n"
    "  --background FILE     a Windows bitmap drawn under the globe at the top-left\n"
    "  --trace               print the paint's drawing operations, one a line\n"
    "  -o FILE.png           write the paint on black as a PNG picture\n"
    "  -o FILE.svg           write the same paint as SVG vector graphics\n"
    "  --help                print this help\n"
    "  --version             print the version\n"
    "\n"
    "N, X and Y are signed 32-bit decimal numbers. Exit status: 0 done, 1 a file\n"
    "that cannot be read or written, 2 a bad argument. See globe-render(1).\n";
// Keeps later arithmetic in range: the largest area takes 16384 * 16384 * 4 bytes, 1 GiB, and
// three times the height still fits an int32_t. The message in ParseSize spells the number out.
constexpr int32_t kMaxSide = 16384;

// A bad command line; its message names the problem.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOptions {
  bool Help = false;
  bool Version = false;
  int32_t Width = 565;
  int32_t Height = 512;
  // Empty means not given, which differs from a given 0. The defaults for radius and centre depend
  // on the final size, so they wait for ViewOf and the order of the options does not matter.
  std::optional<int32_t> Alfa, Beta, Radius, CenterX, CenterY;
  std::optional<std::string> Background;
  bool Trace = false;
  std::optional<std::string> Output;
};

int32_t ParseInt32(std::string_view text, std::string_view what) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end is compared too: "12x" is
  // refused rather than read as 12. It takes a minus but neither a plus nor leading blanks, and
  // reports 2147483648 as out of range.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw EUsage(std::string(what) + " must be a whole signed 32-bit decimal number, not '" +
                 std::string(text) + "'");
  }
  return value;
}

// "AxB" or "A,B" split at the separator into two numbers.
std::pair<int32_t, int32_t> ParsePair(std::string_view text, char separator,
                                      std::string_view what) {
  // Splits at the first separator only. "1x2x3" becomes "1" and "2x3", and ParseInt32 then refuses
  // the second part, as it does an empty one.
  const size_t at = text.find(separator);
  if (at == std::string_view::npos) {
    throw EUsage(std::string(what) + " must be two numbers separated by '" + separator +
                 "', not '" + std::string(text) + "'");
  }
  return {ParseInt32(text.substr(0, at), what), ParseInt32(text.substr(at + 1), what)};
}

void ParseSize(std::string_view text, TOptions& options) {
  const auto [width, height] = ParsePair(text, 'x', "--size");
  // Both sides are checked before either is stored, and the lower bound of 1 keeps an empty image
  // from reaching RenderPng.
  if (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide) {
    throw EUsage("--size must be between 1x1 and 16384x16384, not '" + std::string(text) + "'");
  }
  options.Width = width;
  options.Height = height;
}

// The options that take no value.
constexpr std::pair<std::string_view, bool TOptions::*> kFlags[] = {
    {"--trace", &TOptions::Trace}, {"--help", &TOptions::Help}, {"--version", &TOptions::Version}};

// Goes through the arguments once, from left to right; a repeated option overrides the earlier
// one. Throws EUsage at the first problem.
TOptions ParseArguments(std::span<char*> arguments) {
  TOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view option = arguments[i];
    const auto flag = std::find_if(std::begin(kFlags), std::end(kFlags),
                                   [option](const auto& named) { return named.first == option; });
    if (flag != std::end(kFlags)) {
      options.*(flag->second) = true;
      continue;
    }
    // Comes before the check for a value, so that an unknown option at the end is reported as
    // unknown and not as lacking a value.
    if (option != "--size" && option != "--alfa" && option != "--beta" && option != "--radius" &&
        option != "--center" && option != "--background" && option != "-o") {
      throw EUsage("unknown option '" + std::string(option) + "'");
    }
    if (i + 1 == arguments.size()) throw EUsage(std::string(option) + " needs a value");
    // The next argument is taken whatever it looks like, which lets "--beta -30" work. Advancing i
    // keeps the value from being read as an option in the next round.
    const std::string_view value = arguments[++i];
    if (option == "--size") {
      ParseSize(value, options);
    } else if (option == "--alfa") {
      options.Alfa = ParseInt32(value, option);
    } else if (option == "--beta") {
      options.Beta = ParseInt32(value, option);
    } else if (option == "--radius") {
      options.Radius = ParseInt32(value, option);
    } else if (option == "--center") {
      const auto [x, y] = ParsePair(value, ',', option);
      options.CenterX = x;
      options.CenterY = y;
    } else if (option == "--background") {
      options.Background = std::string(value);
    } else {
      options.Output = std::string(value);
    }
  }
  // The two sides are equal when both outputs or neither are asked for. Help and version need no
  // output, but the other arguments must still be well formed.
  if (!options.Help && !options.Version && options.Trace == options.Output.has_value()) {
    throw EUsage("give exactly one of --trace and -o FILE");
  }
  return options;
}

// With the default 565x512 the centre is 282,256 and the radius 3 * 512 / 7 = 219. Multiplying
// before the integer division matters: 512 / 7 * 3 would give 216.
globe::TPaintInputs ViewOf(const TOptions& options, const picture::TBitmap& background) {
  // The main window's start: radius three sevenths of the drawing area's
  // height, centre in its middle.
  return {.CenterX = options.CenterX.value_or(options.Width / 2),
          .CenterY = options.CenterY.value_or(options.Height / 2),
          .Radius = options.Radius.value_or(3 * options.Height / 7),
          .Alfa = options.Alfa.value_or(0),
          .Beta = options.Beta.value_or(0),
          .Background = background,
          .GridPen = globe::kGridPen,
          .OutlinePen = globe::kOutlinePen};
}

std::vector<globe::TOperation> Record(const globe::TPaintInputs& view) {
  globe::TRecordingSurface surface;
  globe::PaintGlobe(surface, view);
  return surface.Operations();
}

void PrintTrace(const globe::TPaintInputs& view) {
  std::string text;
  for (const globe::TOperation& operation : Record(view)) {
    text += globe::FormatOperation(operation);
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
}

QByteArray RenderPng(const globe::TPaintInputs& view, int32_t width, int32_t height) {
  // Four bytes a pixel leave no padding at the end of a row, so the whole image can be handed on
  // as one run of width * height pixels.
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) throw std::runtime_error("not enough memory for the image");
  image.fill(globe::PixelFromColor(globe::clBlack));
  // The surface paints straight into the image's own memory, so the image must outlive it and can
  // be saved without copying anything back.
  const std::span<uint32_t> pixels(reinterpret_cast<uint32_t*>(image.bits()),
                                   static_cast<size_t>(width) * static_cast<size_t>(height));
  globe::TRasterSurface surface(pixels, width, height);
  globe::PaintGlobe(surface, view);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("the PNG could not be encoded");
  return png;
}

// Compares the last four characters without regard to case, so "globe.SVG" counts. A shorter path
// gives an empty ending and is no SVG.
bool NamesSvg(const std::string& path) {
  const std::string ending = path.size() >= 4 ? path.substr(path.size() - 4) : "";
  return QByteArray::fromStdString(ending).toLower() == ".svg";
}

QByteArray Render(const globe::TPaintInputs& view, const std::string& path,
                  const TOptions& options) {
  // PNG is the fallback for every other ending, so a path such as "globe.jpg" receives PNG data.
  if (!NamesSvg(path)) return RenderPng(view, options.Width, options.Height);
  return QByteArray::fromStdString(
      tools::SvgOfPaint(Record(view), view.Background, options.Width, options.Height));
}

void WriteFile(const std::string& path, const QByteArray& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  const size_t written = std::fwrite(bytes.data(), 1, static_cast<size_t>(bytes.size()), file);
  // errno is kept at once, because the fclose below may overwrite it.
  const int writeError = written == static_cast<size_t>(bytes.size()) ? 0 : errno;
  // fclose stands first so that the file is closed even after a failed write. It also flushes what
  // is still buffered, so a full disk may show only here. The earlier error is the one reported.
  if (std::fclose(file) != 0 || writeError != 0) {
    throw std::runtime_error("cannot write " + path + ": " +
                             std::strerror(writeError != 0 ? writeError : errno));
  }
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  try {
    options = ParseArguments(std::span<char*>(argv + 1, static_cast<size_t>(argc - 1)));
  } catch (const EUsage& error) {
    std::fprintf(stderr, "globe-render: %s\n%s\n", error.what(), kUsage);
    return 2;
  }
  // Answered before any file is touched; help wins when both it and the version are asked for.
  if (options.Help) {
    std::printf("%s\n\n%s", kUsage, kOptions);
    return 0;
  }
  if (options.Version) {
    std::printf("globe-render %s\n", ORBELIN_VERSION);
    return 0;
  }
  picture::TBitmap background;
  // Has its own handler because a picture error is printed as its own text, through ShownText and
  // without the program's name in front.
  try {
    if (options.Background) background.LoadFromFile(*options.Background);
  } catch (const picture::Exception& error) {
    std::fprintf(stderr, "%s\n", picture::ShownText(error.what()).c_str());
    return 1;
  }
  try {
    const globe::TPaintInputs view = ViewOf(options, background);
    // Either an output file or the trace, as the arguments were checked.
    if (options.Output) {
      // Render finishes before WriteFile opens the path, so a failed paint or encoding leaves an
      // existing file as it was.
      WriteFile(*options.Output, Render(view, *options.Output, options));
    } else {
      PrintTrace(view);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "globe-render: %s\n", error.what());
    return 1;
  }
  return 0;
}
