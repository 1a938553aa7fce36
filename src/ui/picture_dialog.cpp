#include "ui/picture_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/preview_picture.h"

namespace ui {
namespace {

constexpr int kBoxSide = 160;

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

// The picture stretched to fill the window.
class TStretchedPicture : public QWidget {
 public:
  TStretchedPicture(const QImage& picture, QWidget* parent) : QWidget(parent), FPicture(picture) {}

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(rect(), FPicture); }

 private:
  QImage FPicture;
};

}  // namespace

TPicturePreview::TPicturePreview(QWidget* parent)
    : QWidget(parent),
      FCaption(new QLabel(this)),
      FBox(new QLabel(this)),
      FPreviewButton(new QToolButton(this)) {
  FBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FBox->setAlignment(Qt::AlignCenter);
  FBox->setMinimumSize(kBoxSide, kBoxSide);
  FBox->installEventFilter(this);
  FPreviewButton->setToolTip("Preview");
  FPreviewButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  connect(FPreviewButton, &QToolButton::clicked, this, &TPicturePreview::OpenPreviewWindow);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(FCaption, 1);
  top->addWidget(FPreviewButton);
  layout->addLayout(top);
  layout->addWidget(FBox, 1);
  ShowFile(QString());
}

void TPicturePreview::ShowFile(const QString& path) {
  FPicture = path.isEmpty() ? QImage() : ReadPreviewPicture(path);
  FCaption->setText(FPicture.isNull()
                        ? QString("Picture:")
                        : QString(" (%1x%2)").arg(FPicture.width()).arg(FPicture.height()));
  FPreviewButton->setEnabled(!FPicture.isNull());
  ShowInBox();
}

QString TPicturePreview::Caption() const { return FCaption->text(); }

bool TPicturePreview::CanOpen() const { return !FPicture.isNull(); }

// At its own size when it fits, else scaled down with its proportions kept.
void TPicturePreview::ShowInBox() {
  if (FPicture.isNull()) {
    FBox->setPixmap(QPixmap());
    FBox->setText("(None)");
    return;
  }
  const QSize room = FBox->contentsRect().size();
  const QImage shown = FPicture.width() <= room.width() && FPicture.height() <= room.height()
                           ? FPicture
                           : FPicture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  FBox->setPixmap(QPixmap::fromImage(shown));
}

void TPicturePreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowInBox();
}

bool TPicturePreview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FBox && event->type() == QEvent::MouseButtonDblClick && CanOpen()) {
    OpenPreviewWindow();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TPicturePreview::OpenPreviewWindow() {
  if (!CanOpen()) return;
  QDialog window(this);
  window.setWindowTitle("Preview");
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new TStretchedPicture(FPicture, &window));
  const QSize room = screen()->availableSize() * 3 / 4;
  window.resize(FPicture.size().boundedTo(room).expandedTo({64, 64}));
  window.exec();
}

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
  auto* preview = new TPicturePreview(&dialog);
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  FileName = dialog.selectedFiles().front();
  FilterIndex = static_cast<int>(Filter().indexOf(dialog.selectedNameFilter())) + 1;
  return true;
}

}  // namespace ui
