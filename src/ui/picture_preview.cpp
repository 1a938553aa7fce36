// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/picture_preview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "ui/preview_helper.h"

namespace ui {
namespace {

// The least side of the picture box in layout pixels; the layout may make it larger.
constexpr int kBoxSide = 160;
// The "Preview" window is never smaller than a usual small window, so that
// its title and frame show whole.
constexpr QSize kSmallestWindow(320, 240);

// The picture stretched to fill the window.
class TStretchedPicture : public QWidget {
 public:
  TStretchedPicture(const QImage& picture, QWidget* parent) : QWidget(parent), FPicture(picture) {}

 protected:
  // Proportions are not kept: a 32x32 picture in a 320x240 window is drawn 10 times as wide and
  // 7.5 times as high.
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(rect(), FPicture); }

 private:
  QImage FPicture;
};

}  // namespace

TPicturePreview::TPicturePreview(QWidget* parent, const QString& helperProgram)
    : QWidget(parent),
      FHelperProgram(helperProgram),
      FCaption(new QLabel(this)),
      FBox(new QLabel(this)),
      FPreviewButton(new QToolButton(this)) {
  FBox->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  FBox->setAlignment(Qt::AlignCenter);
  // An explicit minimum also lets the box shrink again; otherwise the size of the pixmap it shows
  // would hold it open.
  FBox->setMinimumSize(kBoxSide, kBoxSide);
  // QLabel has no signal for a double click, so eventFilter picks it out.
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
  ShowPicture({}, {});
}

TPicturePreview::~TPicturePreview() = default;

void TPicturePreview::ShowFile(const QString& path) {
  // The old helper goes first, so that its answer cannot replace the cleared preview and two
  // helpers never exist side by side.
  FHelper.reset();
  ShowPicture({}, {});
  FHelper = std::make_unique<TPreviewHelper>(
      this, FHelperProgram, path, screen()->availableSize(),
      [this](QSize size, const QImage& picture) { ShowPicture(size, picture); });
}

QString TPicturePreview::Caption() const { return FCaption->text(); }

bool TPicturePreview::CanOpen() const { return !FPicture.isNull(); }

bool TPicturePreview::Reading() const { return FHelper && FHelper->Running(); }

void TPicturePreview::ShowPicture(QSize size, const QImage& picture) {
  // Set before the rest, since ShowInBox reads FPicture. The caption shows the size passed in, not
  // the image's own, so the two may differ.
  FPicture = picture;
  FCaption->setText(FPicture.isNull() ? QString("Picture:")
                                      : QString(" (%1x%2)").arg(size.width()).arg(size.height()));
  FPreviewButton->setEnabled(!FPicture.isNull());
  ShowInBox();
}

// At its own size when it fits, else scaled down with its proportions kept.
void TPicturePreview::ShowInBox() {
  if (FPicture.isNull()) {
    FBox->setPixmap(QPixmap());
    FBox->setText("(None)");
    return;
  }
  const QSize room = FBox->contentsRect().size();
  // Scales from FPicture each time, so repeated resizing loses no quality. With room for 150x150,
  // a 400x200 picture shows at 150x75, while a 100x50 one is not enlarged.
  const QImage shown = FPicture.width() <= room.width() && FPicture.height() <= room.height()
                           ? FPicture
                           : FPicture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  FBox->setPixmap(QPixmap::fromImage(shown));
}

void TPicturePreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The box may have new room, so the picture is fitted again.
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
  // Callers other than the disabled button can get here without a picture.
  if (!CanOpen()) return;
  QDialog window(this);
  window.setWindowTitle("Preview");
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  // The widget holds its own QImage, so a picture that arrives while the window is open does not
  // change it.
  layout->addWidget(new TStretchedPicture(FPicture, &window));
  const QSize room = screen()->availableSize();
  // The screen limit comes last and so wins over the smallest size: on a 1920x1080 screen,
  // 3000x200 becomes 3000x240, then 1920x240.
  window.resize(FPicture.size().expandedTo(kSmallestWindow).boundedTo(room));
  window.exec();
}

}  // namespace ui
