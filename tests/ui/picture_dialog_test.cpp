// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/picture_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "support/bmp_writer.h"
#include "ui/modal.h"

namespace ui {
namespace {

using testsupport::WhenModalShows;

using picture::testing::PaddedRows;
using picture::testing::WriteBmp;

// Runs the picture dialog modally and checks what it offers, accepts, lists and leaves in the
// settings folder. Execute returns only once the dialog has closed, so a test first hands
// WhenModalShows a callback that works on the open QFileDialog and has to end it by accepting or
// rejecting. What the callback sees goes into captured locals, which are mostly checked after
// Execute. The name field and the list are found by the object names that Qt's own widget dialog
// gives them, so these tests cannot drive a native dialog.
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

// Goes to the file's folder and types its name, as a user would. (The
// dialog's selectFile leaves the name field alone once it has the focus,
// which it may have got by the time the dialog is found.)
void TypeFile(QFileDialog* files, const QString& path) {
  const QFileInfo file(path);
  // The name field gets only the bare file name, which the dialog resolves against its current
  // folder, so the folder has to be set too.
  files->setDirectory(file.absolutePath());
  files->findChild<QLineEdit*>("fileNameEdit")->setText(file.fileName());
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
    // Filter() counts from 0 and FilterIndex from 1, so entry 1, the bitmaps, is expected back as
    // FilterIndex 2.
    files->selectNameFilter(TOpenPictureDialog::Filter()[1]);
    TypeFile(files, file);
    // QFileDialog declares accept as protected, so it is called by name through the meta-object.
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
    // Picks the icons, which would be FilterIndex 3 if confirmed. The rejection that follows must
    // leave the index at 2.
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
    // The full path is typed, so the dialog's current folder plays no part in the result.
    name->setText(missing);
    QTest::keyClick(name, Qt::Key_Return);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, missing);
}

// The names of the files that the dialog's list shows.
QStringList Listed(QFileDialog* files) {
  auto* list = files->findChild<QTreeView*>("treeView");
  QStringList names;
  // The rows to count are the children of the view's root index, which stands for the folder
  // shown, not those of the model's own root.
  for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
    names << list->model()->index(row, 0, list->rootIndex()).data().toString();
  }
  // The sort goes by character code, so capitals come before small letters: PICTURE.BMP,
  // Photo.Bmp, globe.bmp. Expected lists have to be written in that order.
  names.sort();
  return names;
}

TEST(TOpenPictureDialog, AFileTypeListsItsFilesWhateverTheCaseOfTheirNames) {
  const QString folder = TempPath("cases");
  // The whole listing is compared, so files left from an earlier run have to go first.
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"globe.bmp", "PICTURE.BMP", "Photo.Bmp", "notes.txt", "ICON.ICO"}) {
    picture::testing::WriteFile((folder + "/" + name).toStdString(), {'B', 'M'});
  }
  TOpenPictureDialog dialog;
  dialog.FileName = folder + "/globe.bmp";
  // Index 2 is the bitmap type, so notes.txt and ICON.ICO must be missing from the list.
  dialog.FilterIndex = 2;
  const QStringList bitmaps = {"PICTURE.BMP", "Photo.Bmp", "globe.bmp"};
  QStringList listed;
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    // The file system model fills in the background, so the list is polled while events run. The
    // last listing is kept for the failure message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (listed = Listed(files)) == bitmaps; }, 2000))
        << listed.join(' ').toStdString();
    files->reject();
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST(TOpenPictureDialog, ATypedWildcardPatternFiltersTheListAndTheDialogStaysOpen) {
  const QString folder = TempPath("patterns");
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const char* name : {"globe.bmp", "globe.dat", "picture.bmp", "notes.txt"}) {
    picture::testing::WriteFile((folder + "/" + name).toStdString(), {'B', 'M'});
  }
  // The dialog starts with the type of all pictures, which covers neither .dat nor .txt. These
  // names can be listed only if the typed pattern replaces the file type instead of narrowing it.
  // A semicolon separates alternatives, so "*.txt;*.dat" lists files that match either one.
  const struct {
    const char* typed;
    QStringList listed;
  } cases[] = {
      {"*.dat", {"globe.dat"}},
      {"glo*", {"globe.bmp", "globe.dat"}},
      {"*.txt;*.dat", {"globe.dat", "notes.txt"}},
      {"?icture.bmp", {"picture.bmp"}},
  };
  TOpenPictureDialog dialog;
  dialog.FileName = folder + "/picture.bmp";
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    auto* name = files->findChild<QLineEdit*>("fileNameEdit");
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      name->setText(c.typed);
      QTest::keyClick(name, Qt::Key_Return);
      EXPECT_TRUE(files->isVisible());
      EXPECT_TRUE(QTest::qWaitFor([&] { return Listed(files) == c.listed; }, 2000))
          << Listed(files).join(' ').toStdString();
    }
    // A name without wildcards confirms the dialog. The last pattern left only picture.bmp in the
    // list, so this also shows that a name need not be listed to be accepted.
    name->setText("globe.dat");
    QTest::keyClick(name, Qt::Key_Return);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, folder + "/globe.dat");
}

TEST(TOpenPictureDialog, TheListsColumnsReadWholeAndTheNamesTakeWhatTheDialogGains) {
  const QString folder = TempPath("columns");
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  picture::testing::WriteFile((folder + "/globe.bmp").toStdString(), {'B', 'M'});
  TOpenPictureDialog dialog;
  dialog.FileName = folder + "/globe.bmp";
  WhenModalShows([&](QWidget* modal) {
    auto* list = modal->findChild<QTreeView*>("treeView");
    QHeaderView* header = list->header();
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 1; }));
    // Lets queued layout work run, so that the widths read next are the settled ones.
    QTest::qWait(50);
    for (int column = 0; column < header->count(); ++column) {
      const QString text = list->model()->index(0, column, list->rootIndex()).data().toString();
      SCOPED_TRACE(text.toStdString());
      // Only the name column draws an icon beside its text, so only there does the icon add to the
      // width needed.
      const int icon = column == 0 ? list->iconSize().width() : 0;
      EXPECT_GE(header->sectionSize(column), icon + list->fontMetrics().horizontalAdvance(text));
    }
    const int names = header->sectionSize(0);
    const int others = header->length() - names;
    // The name column must take the whole 100 pixels, while the sum of the other columns stays as
    // it was.
    modal->resize(modal->width() + 100, modal->height());
    QTest::qWait(50);
    EXPECT_EQ(header->sectionSize(0), names + 100);
    EXPECT_EQ(header->length() - header->sectionSize(0), others);
    qobject_cast<QDialog*>(modal)->reject();
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST(TOpenPictureDialog, ReadsAndWritesNoSettings) {
  const QDir config(qEnvironmentVariable("XDG_CONFIG_HOME"));
  const auto contents = [&config] {
    return config.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  ASSERT_TRUE(config.exists());
  // The test needs XDG_CONFIG_HOME to name an empty folder. It leaves QtProject.conf there at its
  // end, so a repeated run needs a new or emptied folder.
  ASSERT_EQ(contents(), QStringList());
  TOpenPictureDialog dialog;
  const QString file = WriteBitmap("kept.bmp");
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    TypeFile(files, file);
    QMetaObject::invokeMethod(files, "accept");
  });
  ASSERT_TRUE(dialog.Execute());
  WhenModalShows([](QWidget* modal) { qobject_cast<QFileDialog*>(modal)->reject(); });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(contents(), QStringList()) << "the configuration folder stays empty";

  // What another Qt program's file dialog leaves behind changes nothing.
  const QString elsewhere = TempPath("elsewhere");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  const QByteArray left = "[FileDialog]\nlastVisited=file://" + elsewhere.toUtf8() +
                          "\nhistory=file://" + elsewhere.toUtf8() + "\nviewMode=List\n";
  QFile settings(config.filePath("QtProject.conf"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(left);
  settings.close();
  // A new dialog object is needed, because the one above already has a confirmed file to take its
  // folder from.
  TOpenPictureDialog fresh;
  QString folder;
  WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    folder = files->directory().absolutePath();
    files->reject();
  });
  EXPECT_FALSE(fresh.Execute());
  EXPECT_NE(folder, elsewhere);
  EXPECT_EQ(contents(), QStringList({"QtProject.conf"}));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  // Comparing the bytes also catches a rewrite of the file, which the list of names above would
  // miss.
  EXPECT_EQ(settings.readAll(), left);
}

}  // namespace
}  // namespace ui
