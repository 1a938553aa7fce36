// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/bmp_writer.h"

namespace {

// Runs the globe-render program as a user would and checks its exit status, its two output streams
// and the files it writes. Render starts the program in a child process and returns a TRun; the
// tests then compare its text as lines, its pictures pixel by pixel, and its SVG with both the PNG
// and the trace. The captured streams go through two fixed file names in the temporary folder, so
// a TRun holds copies that the next Render does not overwrite. The tests expect status 0 for
// success, 1 for a file that cannot be read or written and 2 for bad arguments.
struct TRun {
  // Stays -1 for a child that a signal ended; an exit status lies between 0 and 255, so the two
  // cannot be mixed up.
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs globe-render with the arguments, its output and errors caught in files.
TRun Render(const std::vector<std::string>& arguments) {
  const std::string directory = testing::TempDir();
  const std::string outPath = directory + "globe-render.out";
  const std::string errPath = directory + "globe-render.err";
  const pid_t child = fork();
  if (child == 0) {
    // O_TRUNC empties the file of the run before; without it a short output would keep the tail of
    // a longer one.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // The program's own path comes first, by custom. The pointers borrow the strings in arguments,
    // which stay alive until execv replaces the process.
    std::vector<char*> argv{const_cast<char*>(GLOBE_RENDER)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(GLOBE_RENDER, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers that the
    // child copied from the test process, and 127 is a status that no test here expects.
    _exit(127);
  }
  TRun run;
  int status = 0;
  waitpid(child, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Out = ReadAll(outPath);
  run.Err = ReadAll(errPath);
  return run;
}

// A line break ends a line rather than starting another: "a\nb\n" gives two lines and an empty
// text none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A 2 x 2 bitmap file, all red.
std::string RedBitmap() {
  // The pixels are stored as blue, green, red, and a row is padded to a multiple of 4 bytes: 2
  // pixels take 6 bytes and 2 zeros, so 8 for a row and 16 in all.
  return picture::testing::WriteTempFile(
      "red.bmp", picture::testing::WriteBmp(
                     {.Width = 2,
                      .Height = 2,
                      .PixelData = {0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0}}));
}

TEST(GlobeRender, TracesTheViewItIsGiven) {
  // The last line of a trace is the outline, whose box is the centre less and plus the radius: 282
  // - 219 = 63 and 256 + 219 = 475 in the start view.
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<size_t, std::string>> lines;  // index and text
  } cases[] = {
      {"the start view: radius 219 about (282, 256)",
       {"--trace"},
       {{0, "Draw 0 0"},
        {1, "Pen 808080 1"},
        {2, "Brush clear"},
        {3, "MoveTo 282 40"},
        {12638, "Pen 800000 1"},
        {12639, "Ellipse 63 37 501 475"}}},
      {"a given view",
       {"--size", "400x300", "--alfa", "30", "--beta", "45", "--radius", "100", "--center",
        "200,150", "--trace"},
       {{3, "MoveTo 245 73"}, {4, "LineTo 246 73"}, {12639, "Ellipse 100 50 300 250"}}},
      {"the size sets the start radius, (3 * 70) div 7 = 30",
       {"--size", "101x70", "--center", "-5,7", "--trace"},
       {{12639, "Ellipse -35 -23 25 37"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TRun run = Render(c.arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out.back(), '\n');
    const std::vector<std::string> lines = Lines(run.Out);
    ASSERT_EQ(lines.size(), 12640u);
    for (const auto& [index, text] : c.lines) EXPECT_EQ(lines[index], text) << "line " << index;
  }
}

TEST(GlobeRender, WritesTheStartViewAsPng) {
  const std::string path = testing::TempDir() + "start-view.png";
  std::remove(path.c_str());
  const TRun run = Render({"-o", path});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");
  const QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 565);
  EXPECT_EQ(image.height(), 512);
  struct TPixel {
    const char* Name;
    int X, Y;
    QRgb Colour;
  };
  // The globe spans 63 to 501 across and 37 to 475 down, so the outline is looked for at its
  // leftmost and topmost pixels. Its dark blue is the trace's pen 800000, which therefore has blue
  // in its highest byte.
  const TPixel pixels[] = {
      {"corner", 0, 0, qRgb(0, 0, 0)},
      {"equator meets the first meridian", 282, 256, qRgb(128, 128, 128)},
      {"equator", 300, 256, qRgb(128, 128, 128)},
      {"between grid lines", 287, 261, qRgb(0, 0, 0)},
      {"outline, left", 63, 256, qRgb(0, 0, 128)},
      {"outline, top", 282, 37, qRgb(0, 0, 128)},
      {"outside the globe", 30, 30, qRgb(0, 0, 0)},
  };
  for (const TPixel& pixel : pixels) {
    SCOPED_TRACE(pixel.Name);
    EXPECT_EQ(image.pixel(pixel.X, pixel.Y), pixel.Colour);
  }
}

TEST(GlobeRender, PaintsOverABackgroundPicture) {
  const std::string background = RedBitmap();
  const std::string path = testing::TempDir() + "over-red.png";
  const TRun run = Render({"--background", background, "-o", path});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const QImage image(QString::fromStdString(path));
  // The 2 x 2 picture lies unscaled in the top left corner: (1, 1) is its last pixel and (2, 2) is
  // black again.
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(282, 256), qRgb(128, 128, 128));
}

TEST(GlobeRender, ShowsABackgroundThatCannotBeReadAsTheErrorBoxWould) {
  const std::string missing = testing::TempDir() + "missing.bmp";
  const std::string shortFile =
      picture::testing::WriteTempFile("five-bytes.bmp", {'B', 'M', 0, 0, 0});
  const struct {
    std::string Path;
    std::string Text;
  } cases[] = {
      {missing, "Cannot open file " + missing + ".\n"},
      {shortFile, "Stream read error.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    const TRun run = Render({"--background", c.Path, "--trace"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, c.Text);
    // The background has to be read before the first trace line is written, or part of a trace
    // would stand here.
    EXPECT_EQ(run.Out, "");
  }
}

TEST(GlobeRender, ReportsAFileThatCannotBeWritten) {
  const TRun run = Render({"-o", "/nonexistent-folder/globe.png"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err,
            "globe-render: cannot write /nonexistent-folder/globe.png: "
            "No such file or directory\n");
}

TEST(GlobeRender, HelpAndVersionGoToStandardOutput) {
  const TRun help = Render({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Err, "");
  EXPECT_EQ(Lines(help.Out).at(0).rfind("usage: globe-render ", 0), 0u);
  for (const char* option :
       {"--size WxH", "--alfa N", "--beta N", "--radius N", "--center X,Y", "--background FILE",
        "--trace", "-o FILE.png", "-o FILE.svg", "--help", "--version"}) {
    // The line break and two spaces before the option tie the match to a line of its own in the
    // list, not a mention within a sentence.
    EXPECT_NE(help.Out.find("\n  " + std::string(option) + " "), std::string::npos) << option;
  }
  const TRun version = Render({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "globe-render " ORBELIN_VERSION "\n");
}

// The lit pixels of one picture that have no lit pixel of the other within
// one pixel: anti-aliasing may move a line by a pixel, nothing more.
int LitWithoutNeighbour(const QImage& from, const QImage& to) {
  // The strongest channel counts, so that the dark blue outline (0, 0, 128) has brightness 128; a
  // weighted grey would make it nearly black and lose it.
  const auto brightness = [](QRgb pixel) {
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
  };
  const auto lit = [&brightness](const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           brightness(image.pixel(x, y)) > 24;
  };
  int alone = 0;
  for (int y = 0; y < from.height(); ++y) {
    for (int x = 0; x < from.width(); ++x) {
      // Two thresholds leave room for anti-aliasing: a pixel needs a partner from 64 up, but one
      // above 24 will do as the partner, since a line spread over two pixels is fainter in both.
      if (brightness(from.pixel(x, y)) < 64) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy) {
        for (int dx = -1; dx <= 1 && !near; ++dx) near = lit(to, x + dx, y + dy);
      }
      alone += near ? 0 : 1;
    }
  }
  return alone;
}

TEST(GlobeRender, WritesTheSamePaintAsSvg) {
  const std::string background = RedBitmap();
  const std::vector<std::string> view = {"--alfa", "30",           "--beta",
                                         "45",     "--background", background};
  const std::string svgPath = testing::TempDir() + "view.svg";
  const std::string pngPath = testing::TempDir() + "view.png";
  auto svgArguments = view;
  svgArguments.insert(svgArguments.end(), {"-o", svgPath});
  auto pngArguments = view;
  pngArguments.insert(pngArguments.end(), {"-o", pngPath});
  ASSERT_EQ(Render(svgArguments).Status, 0);
  ASSERT_EQ(Render(pngArguments).Status, 0);

  QSvgRenderer renderer(QString::fromStdString(svgPath));
  ASSERT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.defaultSize(), QSize(565, 512));
  QImage drawn(565, 512, QImage::Format_RGB32);
  // White shows up what the SVG leaves unpainted: the black found at (300, 500), below the globe,
  // must come from the SVG itself.
  drawn.fill(Qt::white);
  QPainter painter(&drawn);
  renderer.render(&painter);
  painter.end();
  const QImage png(QString::fromStdString(pngPath));
  EXPECT_EQ(drawn.pixel(0, 0), qRgb(255, 0, 0)) << "the background picture";
  EXPECT_EQ(drawn.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(drawn.pixel(300, 500), qRgb(0, 0, 0)) << "black where nothing is drawn";
  EXPECT_EQ(LitWithoutNeighbour(png, drawn), 0) << "every line of the PNG is in the SVG";
  EXPECT_EQ(LitWithoutNeighbour(drawn, png), 0) << "and nothing more";
}

// The points of each run of lines: a MoveTo with the LineTos after it.
std::vector<std::vector<std::string>> RunsOfTrace(const std::string& trace) {
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> run;
  for (const std::string& line : Lines(trace)) {
    std::istringstream words(line);
    std::string kind;
    int x = 0;
    int y = 0;
    words >> kind >> x >> y;
    if (kind != "MoveTo" && kind != "LineTo") continue;
    // A run is stored once the next MoveTo shows that it has ended; a MoveTo without a LineTo
    // draws nothing and is dropped.
    if (kind == "MoveTo" && run.size() > 1) runs.push_back(run);
    if (kind == "MoveTo") run.clear();
    // The half moves the point from the pixel's corner to its centre: "LineTo 246 73" becomes
    // "246.5 73.5", as the SVG writes it.
    run.push_back(std::to_string(x) + ".5 " + std::to_string(y) + ".5");
  }
  if (run.size() > 1) runs.push_back(run);
  return runs;
}

// Gives the points of the paths in the same form as RunsOfTrace, so that the two can be compared
// as text.
std::vector<std::vector<std::string>> RunsOfSvg(const std::string& svg) {
  std::vector<std::vector<std::string>> runs;
  for (size_t at = svg.find("<path d=\""); at != std::string::npos;
       at = svg.find("<path d=\"", at + 1)) {
    const size_t start = at + 9;
    std::istringstream commands(svg.substr(start, svg.find('"', start) - start));
    std::vector<std::string> run;
    // Points are read in pairs of words, the command letter stuck to the first: "M245.5 73.5"
    // gives "245.5 73.5".
    for (std::string x, y; commands >> x >> y;) run.push_back(x.substr(1) + " " + y);
    runs.push_back(run);
  }
  return runs;
}

TEST(GlobeRender, ReadsTheFileTypeFromTheExtensionInAnyCase) {
  // The last extension decides, so view.svg.png is a PNG, and a name without one gives a PNG too.
  const struct {
    const char* name;
    const char* start;  // of the file written
  } cases[] = {
      {"VIEW.SVG", "<?xml"}, {"view.Svg", "<?xml"},       {"view.PNG", "\x89PNG"},
      {"view", "\x89PNG"},   {"view.svg.png", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = testing::TempDir() + c.name;
    ASSERT_EQ(Render({"-o", path}).Status, 0);
    EXPECT_TRUE(ReadAll(path).starts_with(c.start));
  }
}

TEST(GlobeRender, TheSvgsPathsFollowTheTracePointForPoint) {
  const std::string svgPath = testing::TempDir() + "start.svg";
  ASSERT_EQ(Render({"--alfa", "30", "--beta", "45", "-o", svgPath}).Status, 0);
  const std::string svg = ReadAll(svgPath);
  const TRun trace = Render({"--alfa", "30", "--beta", "45", "--trace"});
  const auto runs = RunsOfTrace(trace.Out);
  // Two empty lists would be equal and the comparison would prove nothing.
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(RunsOfSvg(svg), runs);
  EXPECT_NE(svg.find("stroke=\"#808080\" stroke-width=\"1\""), std::string::npos);

  const std::string start = testing::TempDir() + "start-view.svg";
  ASSERT_EQ(Render({"-o", start}).Status, 0);
  // The box's last pixels are 500 and 474, so the outline runs from pixel centre 63.5 to 500.5
  // across: (63.5 + 500.5) / 2 = 282, and half of 437 is 218.5.
  EXPECT_NE(ReadAll(start).find("<ellipse cx=\"282\" cy=\"256\" rx=\"218.5\" ry=\"218.5\" "
                                "fill=\"none\" stroke=\"#000080\" stroke-width=\"1\"/>"),
            std::string::npos)
      << "Ellipse 63 37 501 475, its right and bottom edges outside";
}

TEST(GlobeRender, RefusesBadArguments) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Problem;
  };
  // Except in the two cases about the output itself, --trace is given so that the argument under
  // test is the sole mistake. 2147483648 is one more than a signed 32-bit number holds, and 0x5
  // means width 0 and height 5.
  const TCase cases[] = {
      {"unknown option", {"--trace", "--zoom", "2"}, "unknown option '--zoom'"},
      {"missing value", {"--trace", "--alfa"}, "--alfa needs a value"},
      {"not a number", {"--trace", "--beta", "ten"}, "--beta must be a whole signed 32-bit"},
      {"not whole", {"--trace", "--radius", "1.5"}, "--radius must be a whole signed 32-bit"},
      {"too large", {"--trace", "--alfa", "2147483648"}, "--alfa must be a whole signed 32-bit"},
      {"empty number", {"--trace", "--alfa", ""}, "--alfa must be a whole signed 32-bit"},
      {"centre without comma", {"--trace", "--center", "5"}, "--center must be two numbers"},
      {"size too small",
       {"--trace", "--size", "0x5"},
       "--size must be between 1x1 and 16384x16384"},
      {"size too large", {"--trace", "--size", "16385x5"}, "--size must be between"},
      {"size without x", {"--trace", "--size", "100"}, "--size must be two numbers"},
      {"neither output", {"--alfa", "3"}, "give exactly one of --trace and -o"},
      {"both outputs", {"--trace", "-o", "a.png"}, "give exactly one of --trace and -o"},
      {"extra value", {"--trace", "7"}, "unknown option '7'"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun run = Render(c.Arguments);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    const std::vector<std::string> lines = Lines(run.Err);
    ASSERT_EQ(lines.size(), 2u) << run.Err;
    EXPECT_EQ(lines[0].rfind("globe-render: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.Problem), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("usage: globe-render ", 0), 0u) << lines[1];
  }
}

}  // namespace
