// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "preview/kernel_offers.h"
#include "support/bmp_writer.h"
#include "support/metafile_writer.h"
#include "ui/picture_preview.h"
#include "ui/preview_helper.h"

namespace {

using picture::testing::PaddedRows;
using picture::testing::TBmpFields;
using picture::testing::WriteBmp;
using preview::testing::TEmfFields;
using preview::testing::TWmfFields;
using preview::testing::WriteEmf;
using preview::testing::WriteWmf;

const QString kHelper = ORBELIN_PREVIEW;
constexpr int kGraceMs = 2000;

QString Write(const char* name, const std::vector<uint8_t>& bytes) {
  return QString::fromStdString(picture::testing::WriteTempFile(name, bytes));
}

struct TAnswer {
  QSize Size;
  QImage Picture;
};

// Asks the real helper, or one that stands in for it, for the file's
// picture and waits for its answer.
std::optional<TAnswer> Ask(const QString& path, QSize bound = {800, 600},
                           const QString& helperProgram = kHelper) {
  std::optional<TAnswer> answer;
  QObject owner;
  const auto take = [&answer](QSize size, const QImage& picture) {
    answer = TAnswer{size, picture};
  };
  ui::TPreviewHelper helper(&owner, helperProgram, path, bound, take);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !helper.Running(); },
                              ui::TPreviewHelper::kDeadlineMs + kGraceMs));
  return answer;
}

// A 2 x 1 bitmap: red, green.
std::vector<uint8_t> RedGreen() {
  return WriteBmp({.Width = 2, .Height = 1, .PixelData = PaddedRows({{0, 0, 255, 0, 255, 0}})});
}

// 4 x 2: a red 2 x 2 square beside a square of white over black.
std::vector<uint8_t> RedAndGray() {
  return WriteBmp(
      {.Width = 4,
       .Height = 2,
       .PixelData = PaddedRows({{0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0},
                                {0, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 255}})});
}

// The first x in row y whose pixel is darker than mid-gray, or -1.
int FirstDarkPixel(const QImage& picture, int y) {
  for (int x = 0; x < picture.width(); ++x) {
    if (qGray(picture.pixel(x, y)) < 128) return x;
  }
  return -1;
}

TEST(OrbelinPreview, StatesTheSizeTheFileStates) {
  const QString icon = QString::fromStdString(::testing::TempDir()) + "icon.ico";
  QImage(16, 8, QImage::Format_ARGB32).save(icon, "ICO");
  const struct {
    const char* name;
    QString path;
    QString caption;
  } cases[] = {
      {"a bitmap", Write("picture.bmp", RedGreen()), " (2x1)"},
      {"a bitmap with an upper-case extension", Write("PICTURE.BMP", RedGreen()), " (2x1)"},
      {"an icon", icon, " (16x8)"},
      {"an enhanced metafile: its frame, 2640 x 1320 hundredths of a millimetre",
       Write("shape.EMF", WriteEmf({})), " (100x50)"},
      {"a metafile: its box, 120 x 80 units at 96 to the inch", Write("shape.wmf", WriteWmf({})),
       " (120x80)"},
      {"a metafile: 1440 x 720 units at 1440 to the inch",
       Write("twips.wmf", WriteWmf({.Box = {0, 0, 1440, 720}, .UnitsPerInch = 1440})), " (96x48)"},
      {"a text file", Write("notes.txt", {'h', 'i'}), "Picture:"},
      {"a bitmap that cannot be read", Write("five.bmp", {'B', 'M', 0, 0, 0}), "Picture:"},
      {"a bitmap of no bytes", Write("empty.bmp", {}), "Picture:"},
      {"a bitmap named as something else", Write("picture.dat", RedGreen()), "Picture:"},
      {"a metafile whose box is empty", Write("flat.wmf", WriteWmf({.Box = {0, 0, 0, 80}})),
       "Picture:"},
      {"a file that does not exist", QDir::tempPath() + "/missing.bmp", "Picture:"},
  };
  ui::TPicturePreview preview(nullptr, kHelper);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    preview.ShowFile(c.path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.Reading(); }, 5000));
    QTest::qWait(0);
    EXPECT_EQ(preview.Caption(), c.caption);
    EXPECT_EQ(preview.CanOpen(), c.caption != "Picture:");
  }
}

TEST(OrbelinPreview, AnswersWithThePicturesPixels) {
  const auto bitmap = Ask(Write("picture.bmp", RedGreen()));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->Picture.size(), QSize(2, 1));
  EXPECT_EQ(bitmap->Picture.pixel(0, 0), 0xFFFF0000);
  EXPECT_EQ(bitmap->Picture.pixel(1, 0), 0xFF00FF00);

  QImage red(16, 16, QImage::Format_ARGB32);
  red.fill(0xFFFF0000);
  const QString icon = QString::fromStdString(::testing::TempDir()) + "red.ico";
  red.save(icon, "ICO");
  const auto iconAnswer = Ask(icon);
  ASSERT_TRUE(iconAnswer);
  EXPECT_EQ(iconAnswer->Picture.pixel(8, 8), 0xFFFF0000);
}

// An icon padded at its end to exactly 64 MiB is read; one byte more and it
// is not, whatever it holds.
TEST(OrbelinPreview, ReadsIconsAndMetafilesOfUpTo64MiB) {
  const QString icon = QString::fromStdString(::testing::TempDir()) + "padded.ico";
  ASSERT_TRUE(QImage(16, 16, QImage::Format_ARGB32).save(icon, "ICO"));
  const qint64 cap = qint64{64} << 20;
  QFile file(icon);
  ASSERT_TRUE(file.resize(cap));
  EXPECT_TRUE(Ask(icon)) << "exactly 64 MiB";
  ASSERT_TRUE(file.resize(cap + 1));
  EXPECT_FALSE(Ask(icon)) << "64 MiB and a byte";
}

TEST(OrbelinPreview, ScalesALargerPictureDownByAveragingWithItsProportionsKept) {
  const auto answer = Ask(Write("red-and-gray.bmp", RedAndGray()), {3, 3});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Size, QSize(4, 2));
  ASSERT_EQ(answer->Picture.size(), QSize(3, 1));
  const auto fitted = Ask(Write("red-and-gray.bmp", RedAndGray()), {2, 2});
  ASSERT_TRUE(fitted);
  ASSERT_EQ(fitted->Picture.size(), QSize(2, 1));
  EXPECT_EQ(fitted->Picture.pixel(0, 0), 0xFFFF0000);
  EXPECT_EQ(fitted->Picture.pixel(1, 0), 0xFF7F7F7F);
}

// The warnings that reach Qt's log while it lives, and no further.
class TLoggedWarnings {
 public:
  TLoggedWarnings() : FPrevious(qInstallMessageHandler(Take)) { FWarnings = &FTaken; }
  TLoggedWarnings(const TLoggedWarnings&) = delete;
  TLoggedWarnings& operator=(const TLoggedWarnings&) = delete;
  ~TLoggedWarnings() {
    qInstallMessageHandler(FPrevious);
    FWarnings = nullptr;
  }
  const QStringList& Taken() const { return FTaken; }

 private:
  static void Take(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg && FWarnings) FWarnings->append(message);
  }
  static inline QStringList* FWarnings = nullptr;
  QStringList FTaken;
  QtMessageHandler FPrevious;
};

// A wall that the system offers but that cannot be raised stops the helper
// before it reads the file, and the call that failed is logged; one that the
// system lacks is left out, without a word. Each stand-in takes one wall's
// call away; what the helper must then do follows what this kernel offers.
TEST(OrbelinPreview, AnswersWithoutAWallTheSystemLacksAndNotWithoutOneItOffers) {
  const bool namespaces =
      confine::testing::NamespacesOffered() == confine::testing::TNamespaces::kOffered;
  const bool landlock = confine::testing::LandlockOffered().Abi > 0;
  const struct {
    const char* name;
    QString helper;
    bool answers;
    QString warning;
  } cases[] = {
      {"every wall", kHelper, true, {}},
      {"a kernel without Landlock", HELPER_WITHOUT_LANDLOCK, true, {}},
      {"a system that allows the user no user namespace", HELPER_WITHOUT_USER_NAMESPACES, true, {}},
      {"a user namespace, but no mount, IPC or network one in it",
       HELPER_WITHOUT_NAMESPACES_INSIDE,
       true,
       {}},
      {"namespaces made but their root not set up", HELPER_WITHOUT_PIVOT_ROOT, !namespaces,
       namespaces ? "orbelin-preview: pivot_root: EPERM" : ""},
      {"Landlock that answers its version but makes no ruleset, after Qt has started",
       HELPER_WITHOUT_LANDLOCK_RULESET, !landlock,
       landlock ? "orbelin-preview: landlock_create_ruleset: EINVAL" : ""},
  };
  const QString picture = Write("picture.bmp", RedGreen());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TLoggedWarnings warnings;
    EXPECT_EQ(Ask(picture, {800, 600}, c.helper).has_value(), c.answers);
    EXPECT_EQ(warnings.Taken(), c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
  }
}

// What the helper writes on standard error reaches the log as one short
// line of printable characters, whatever a taken-over decoder writes there.
TEST(OrbelinPreview, LogsTheStartOfItsReportInPrintableCharacters) {
  const std::string behaviour = "a long report";
  const QString file =
      Write("report.bmp", std::vector<uint8_t>(behaviour.begin(), behaviour.end()));
  const TLoggedWarnings warnings;
  EXPECT_FALSE(Ask(file, {800, 600}, SUBSTITUTE_PREVIEW_HELPER));
  ASSERT_EQ(warnings.Taken().size(), 1);
  EXPECT_EQ(warnings.Taken()[0], "?[31m" + QString(507, 'x'));
}

// Arguments that the helper cannot use are named, and nothing is read.
TEST(OrbelinPreview, NamesArgumentsItCannotUse) {
  const QString picture = Write("picture.bmp", RedGreen());
  const TLoggedWarnings warnings;
  EXPECT_FALSE(Ask(picture, {0, 600}));
  ASSERT_EQ(warnings.Taken().size(), 1);
  EXPECT_TRUE(warnings.Taken()[0].startsWith("usage: orbelin-preview EXTENSION WIDTH HEIGHT"))
      << warnings.Taken()[0].toStdString();
}

// Scaled to fit, a picture far wider than high keeps a row of pixels.
TEST(OrbelinPreview, AVeryWideThinPictureKeepsAPixelOnEachSide) {
  const std::vector<uint8_t> black(size_t{1000} * 3, 0);
  const auto answer = Ask(
      Write("wide.bmp", WriteBmp({.Width = 1000, .Height = 1, .PixelData = PaddedRows({black})})),
      {100, 100});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Size, QSize(1000, 1));
  EXPECT_EQ(answer->Picture.size(), QSize(100, 1));
}

// Qt SVG draws no clip paths, so a clipped drawing shows whole; the point is
// that the picture shows at all.
TEST(OrbelinPreview, DrawsAnEnhancedMetafileWithOrWithoutAClipRectangle) {
  for (const bool clipped : {false, true}) {
    SCOPED_TRACE(clipped ? "with a clip rectangle" : "without");
    const auto answer = Ask(Write("clip.emf", WriteEmf({.Clipped = clipped})));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Size, QSize(100, 50));
    EXPECT_LT(qGray(answer->Picture.pixel(50, 30)), 128) << "inside the rectangle";
    EXPECT_EQ(answer->Picture.pixel(95, 45), 0xFFFFFFFF) << "outside the rectangle";
    EXPECT_EQ(answer->Picture.pixel(5, 5), 0xFFFFFFFF) << "outside the rectangle";
  }
}

TEST(OrbelinPreview, DrawsAMetafileWithTheMarginsOfItsBox) {
  const auto answer = Ask(Write("margins.wmf", WriteWmf({})));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Picture.size(), QSize(120, 80));
  EXPECT_NEAR(FirstDarkPixel(answer->Picture, 25), 20, 1) << "the rectangle's left side";
  EXPECT_EQ(answer->Picture.pixel(5, 5), 0xFFFFFFFF);
  EXPECT_EQ(answer->Picture.pixel(110, 70), 0xFFFFFFFF);
}

// Text needs the fonts, which the confined helper reads as it draws.
TEST(OrbelinPreview, DrawsTheTextOfAnEnhancedMetafile) {
  const auto answer =
      Ask(Write("text.emf", WriteEmf({.Rectangle = {90, 40, 91, 41}, .Text = u"Orbelin"})));
  ASSERT_TRUE(answer);
  int dark = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 70; ++x) dark += qGray(answer->Picture.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 20) << "the text's pixels";
}

// Files that reach faults found by fuzzing libemf2svg: it is not given them.
TEST(OrbelinPreview, AnEnhancedMetafileThatItsLibraryWouldReadBeyondGivesNoPicture) {
  const struct {
    const char* name;
    TEmfFields fields;
  } cases[] = {
      {"text given as glyph indexes", {.Text = u"Orbelin", .GlyphIndexes = true}},
      {"small text given as glyph indexes",
       {.Text = u"Orbelin", .GlyphIndexes = true, .SmallTextOut = true}},
      {"no end-of-file record last", {.Ends = false}},
      {"a record that states and has 26 bytes, no multiple of four",
       {.RectangleRecordExtraWords = 1}},
      {"a record that runs past the file", {.RectangleRecordSize = 4000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Ask(Write("unsafe.emf", WriteEmf(c.fields))));
  }
}

TEST(OrbelinPreview, AFileThatSendsItsLibraryIntoAnEndlessLoopIsEndedByTheLimits) {
  for (const uint32_t headerSize : {0u, 39u}) {
    SCOPED_TRACE(headerSize);
    const QString looping = Write("looping.wmf", WriteWmf({.BitmapHeaderSize = headerSize}));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Ask(looping));
    EXPECT_LT(clock.elapsed(), ui::TPreviewHelper::kDeadlineMs + kGraceMs);
  }
}

}  // namespace
