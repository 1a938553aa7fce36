#include "ui/picture_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "picture/bmp_writer.h"

namespace ui {
namespace {

using picture::testing::PaddedRows;
using picture::testing::WriteBmp;

QString TempPath(const QString& name) {
  return QString::fromStdString(::testing::TempDir()) + name;
}

// A 3 x 2 bitmap file.
QString WriteBitmap(const QString& name) {
  const QString path = TempPath(name);
  picture::testing::WriteFile(path.toStdString(),
                              WriteBmp({.PixelData = PaddedRows({{1, 2, 3}, {4, 5, 6}})}));
  return path;
}

class TLittleEndian {
 public:
  TLittleEndian& U16(uint32_t value) {
    FBytes.push_back(static_cast<uint8_t>(value));
    FBytes.push_back(static_cast<uint8_t>(value >> 8));
    return *this;
  }
  TLittleEndian& U32(uint32_t value) { return U16(value).U16(value >> 16); }
  std::vector<uint8_t> Bytes() const { return FBytes; }

 private:
  std::vector<uint8_t> FBytes;
};

// An enhanced metafile of a rectangle, bounds 0, 0 to 99, 49.
std::vector<uint8_t> EnhancedMetafile() {
  TLittleEndian emf;
  emf.U32(1).U32(88);                                     // header record, its size
  emf.U32(0).U32(0).U32(99).U32(49);                      // bounds in pixels
  emf.U32(0).U32(0).U32(2640).U32(1320);                  // frame in 0.01 mm
  emf.U32(0x464D4520).U32(0x10000).U32(132).U32(3);       // " EMF", version, bytes, records
  emf.U16(1).U16(0).U32(0).U32(0).U32(0);                 // handles, description, palette
  emf.U32(1024).U32(768).U32(270).U32(203);               // device in pixels and millimetres
  emf.U32(0x2B).U32(24).U32(10).U32(10).U32(90).U32(40);  // a rectangle
  emf.U32(14).U32(20).U32(0).U32(16).U32(20);             // end of file
  return emf.Bytes();
}

// A placeable metafile of a rectangle, 100 x 50 units at 1440 to the inch.
std::vector<uint8_t> Metafile() {
  TLittleEndian wmf;
  const uint32_t placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 1440, 0, 0};
  uint32_t checksum = 0;
  for (uint32_t word : placeable) {
    wmf.U16(word);
    checksum ^= word;
  }
  wmf.U16(checksum);
  wmf.U16(1).U16(9).U16(0x300).U32(19).U16(0).U32(7).U16(0);  // header, 19 words in all
  wmf.U32(7).U16(0x041B).U16(40).U16(90).U16(10).U16(10);     // a rectangle
  wmf.U32(3).U16(0);                                          // end of file
  return wmf.Bytes();
}

// Runs an action on the modal window once it shows.
void WhenModalShows(std::function<void(QWidget*)> action) {
  QTimer::singleShot(0, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return WhenModalShows(action);
    action(modal);
  });
}

TEST(TPicturePreview, ShowsThePictureSizeOrThatThereIsNone) {
  const QString icon = TempPath("icon.ico");
  QImage(16, 16, QImage::Format_ARGB32).save(icon, "ICO");
  const QString text = TempPath("notes.txt");
  picture::testing::WriteFile(text.toStdString(), {'h', 'i'});
  const QString emf = TempPath("shape.EMF");
  picture::testing::WriteFile(emf.toStdString(), EnhancedMetafile());
  const QString wmf = TempPath("shape.wmf");
  picture::testing::WriteFile(wmf.toStdString(), Metafile());
  const QString shortBitmap = TempPath("five.bmp");
  picture::testing::WriteFile(shortBitmap.toStdString(), {'B', 'M', 0, 0, 0});
  const struct {
    const char* name;
    QString path;
    QString caption;
  } cases[] = {
      {"a bitmap", WriteBitmap("picture.bmp"), " (3x2)"},
      {"a bitmap with an upper-case extension", WriteBitmap("PICTURE.BMP"), " (3x2)"},
      {"an icon", icon, " (16x16)"},
      {"an enhanced metafile", emf, " (99x49)"},
      {"a metafile, 100 x 50 twips at 72 pixels to the inch", wmf, " (5x2)"},
      {"a text file", text, "Picture:"},
      {"a bitmap that cannot be read", shortBitmap, "Picture:"},
      {"a bitmap named as something else", WriteBitmap("picture.dat"), "Picture:"},
      {"a file that does not exist", TempPath("missing.bmp"), "Picture:"},
      {"a folder", QString::fromStdString(::testing::TempDir()), "Picture:"},
  };
  TPicturePreview preview(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    preview.ShowFile(c.path);
    EXPECT_EQ(preview.Caption(), c.caption);
    EXPECT_EQ(preview.CanOpen(), c.caption != "Picture:");
  }
}

TEST(TPicturePreview, OpensTheModalPreviewWindowThatEscCloses) {
  TPicturePreview preview(nullptr);
  preview.ShowFile(WriteBitmap("picture.bmp"));
  QString title;
  WhenModalShows([&title](QWidget* window) {
    title = window->windowTitle();
    QTest::keyClick(window, Qt::Key_Escape);
  });
  preview.OpenPreviewWindow();
  EXPECT_EQ(title, "Preview");
}

TEST(TOpenPictureDialog, OffersTheFiveFileTypesAndRemembersTheConfirmedChoice) {
  const QString file = WriteBitmap("chosen.bmp");
  TOpenPictureDialog dialog;
  EXPECT_EQ(dialog.FilterIndex, 1);
  EXPECT_EQ(dialog.FileName, "");

  QStringList filters;
  QString firstFilter;
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    filters = files->nameFilters();
    firstFilter = files->selectedNameFilter();
    files->selectNameFilter(TOpenPictureDialog::Filter()[1]);
    files->selectFile(file);
    QMetaObject::invokeMethod(files, "accept");
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(filters,
            QStringList({"All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)", "Icons (*.ico)",
                         "Enhanced Metafiles (*.emf)", "Metafiles (*.wmf)"}));
  EXPECT_EQ(firstFilter, filters[0]);
  EXPECT_EQ(dialog.FileName, file);
  EXPECT_EQ(dialog.FilterIndex, 2);

  QString typedName;
  QString folder;
  QString filter;
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    typedName = files->findChild<QLineEdit*>("fileNameEdit")->text();
    folder = files->directory().absolutePath();
    filter = files->selectedNameFilter();
    files->selectNameFilter(TOpenPictureDialog::Filter()[2]);
    files->reject();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(typedName, "chosen.bmp");
  EXPECT_EQ(folder + "/chosen.bmp", file);
  EXPECT_EQ(filter, "Bitmaps (*.bmp)");
  EXPECT_EQ(dialog.FileName, file) << "a cancelled dialog changes nothing";
  EXPECT_EQ(dialog.FilterIndex, 2);
}

TEST(TOpenPictureDialog, ReturnsATypedNameOfAMissingFileUnchanged) {
  TOpenPictureDialog dialog;
  const QString missing = TempPath("not there.bmp");
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    name->setText(missing);
    QTest::keyClick(name, Qt::Key_Return);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, missing);
}

}  // namespace
}  // namespace ui
