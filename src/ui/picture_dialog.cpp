#include "ui/picture_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>

#include "ui/picture_preview.h"

namespace ui {
namespace {

// The patterns of a filter entry, "Bitmaps (*.bmp)" giving *.bmp, and their
// upper-case forms, so that PICTURE.BMP shows as picture.bmp does.
QStringList PatternsOf(const QString& entry) {
  const qsizetype open = entry.lastIndexOf(u'(');
  const QString patterns = entry.mid(open + 1, entry.size() - open - 2);
  QStringList result;
  for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
    result << pattern << pattern.toUpper();
  }
  return result;
}

}  // namespace

const QStringList& TOpenPictureDialog::Filter() {
  static const QStringList entries = {
      "All (*.bmp;*.ico;*.emf;*.wmf)", "Bitmaps (*.bmp)",   "Icons (*.ico)",
      "Enhanced Metafiles (*.emf)",    "Metafiles (*.wmf)",
  };
  return entries;
}

bool TOpenPictureDialog::Execute() {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Neither the file nor its folder has to exist.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setSizeGripEnabled(true);
  dialog.setNameFilters(Filter());
  // The dialog would take "*.bmp;*.ico" for one pattern; the model gets the
  // entry's patterns one by one.
  auto* model = dialog.findChild<QFileSystemModel*>();
  const auto usePatterns = [model](const QString& entry) {
    model->setNameFilters(PatternsOf(entry));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, usePatterns);
  const QString entry = Filter().value(FilterIndex - 1, Filter().front());
  dialog.selectNameFilter(entry);
  usePatterns(entry);
  if (!FileName.isEmpty()) {
    dialog.setDirectory(QFileInfo(FileName).absolutePath());
    dialog.selectFile(FileName);
  }
  auto* preview = new TPicturePreview(&dialog, PreviewHelper);
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().front();
  FilterIndex = static_cast<int>(Filter().indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

}  // namespace ui
