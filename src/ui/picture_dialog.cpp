// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/picture_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include "ui/picture_preview.h"

#include <algorithm>

namespace ui {
namespace {

// The patterns of a filter entry, "Bitmaps (*.bmp)" giving *.bmp. The file
// list matches them in any case: PICTURE.BMP shows as picture.bmp does.
QStringList PatternsOf(const QString& entry) {
  const qsizetype open = entry.lastIndexOf(u'(');
  const QString patterns = entry.mid(open + 1, entry.size() - open - 2);
  return patterns.split(u';', Qt::SkipEmptyParts);
}

// A typed name with a wildcard in it ("*.txt", "pic*.bmp", "sub/*") filters
// the list instead of being returned, as in the system's own open dialog;
// that is how a bitmap named with another extension is listed and previewed.
class TFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    const QString typed = findChild<QLineEdit*>("fileNameEdit")->text();
    if (!typed.contains(u'*') && !typed.contains(u'?')) return QFileDialog::accept();
    const QFileInfo pattern(directory(), typed);
    setDirectory(pattern.absolutePath());
    findChild<QFileSystemModel*>()->setNameFilters(
        pattern.fileName().split(u';', Qt::SkipEmptyParts));
  }
};

// The width that a column of the file list needs to show its heading and
// every entry whole.
int ColumnWidth(QTreeView* list, int column) {
  const QAbstractItemView* view = list;  // where the size hint is public
  return std::max(view->sizeHintForColumn(column), list->header()->sectionSizeHint(column));
}

// Widens the dialog, as far as the screen allows, until every column of the
// file list reads whole.
void GrowToFitColumns(QFileDialog& dialog, QTreeView* list) {
  int needed = 0;
  for (int column = 0; column < list->header()->count(); ++column) {
    needed += ColumnWidth(list, column);
  }
  const int missing = needed - list->viewport()->width();
  const QRect screen = dialog.screen()->availableGeometry();
  const int room = screen.width() - dialog.frameGeometry().width();
  if (missing <= 0 || room <= 0) return;
  dialog.resize(dialog.width() + std::min(missing, room), dialog.height());
  const int overhang = dialog.frameGeometry().right() - screen.right();
  if (overhang > 0) dialog.move(dialog.x() - overhang, dialog.y());
}

// Sizes, types and dates read whole; the names take whatever width is left,
// and all that the dialog gains. Each folder that loads may widen the dialog.
void FitColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>("treeView");
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  QObject::connect(dialog.findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded,
                   &dialog, [&dialog, list] { GrowToFitColumns(dialog, list); });
}

// Selects the file-type entry. The dialog would take "*.bmp;*.ico" for one
// pattern, so the list's model gets the entry's patterns one by one, now
// and whenever the user picks another entry.
void SelectEntry(QFileDialog& dialog, const QString& entry) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  const auto usePatterns = [model](const QString& chosen) {
    model->setNameFilters(PatternsOf(chosen));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, usePatterns);
  dialog.selectNameFilter(entry);
  usePatterns(entry);
}

// The preview goes to the right of the standard controls, all rows high:
// the non-native dialog lays them out in a grid.
void AddPreview(QFileDialog& dialog, const QString& helper) {
  auto* preview = new TPicturePreview(&dialog, helper);
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
}

}  // namespace

const QStringList& TOpenPictureDialog::Filter() {
  static const QStringList entries = {
      "All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)",   "Icons (*.ico)",
      "Enhanced Metafiles (*.emf)",    "Metafiles (*.wmf)",
  };
  return entries;
}

void TOpenPictureDialog::SetUp(QFileDialog& dialog) const {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Neither the file nor its folder has to exist.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilters(Filter());
  FitColumns(dialog);
  SelectEntry(dialog, Filter().value(FilterIndex - 1, Filter().front()));
  if (!FileName.isEmpty()) {
    dialog.setDirectory(QFileInfo(FileName).absolutePath());
    dialog.selectFile(FileName);
  }
  AddPreview(dialog, PreviewHelper);
}

bool TOpenPictureDialog::Execute() {
  TFileDialog dialog(QApplication::activeWindow());
  SetUp(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().front();
  FilterIndex = static_cast<int>(Filter().indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

}  // namespace ui
