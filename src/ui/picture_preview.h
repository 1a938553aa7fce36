// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

#include "ui/preview_helper.h"

class QLabel;
class QToolButton;

namespace ui {

// Beside the dialog's file list: the selected file's picture size, a box
// that shows the picture, and a button that opens it in a window of its own.
// The file is read by the preview helper, never by the program itself; until
// the helper answers, the preview shows that there is no picture.
class TPicturePreview : public QWidget {
 public:
  TPicturePreview(QWidget* parent, const QString& helperProgram);
  ~TPicturePreview() override;

  // Asks the helper for the file's picture; an earlier question is dropped.
  void ShowFile(const QString& path);

  QString Caption() const;
  bool CanOpen() const;
  // Whether a helper is still reading the file last shown.
  bool Reading() const;
  // The modal window titled "Preview", the picture stretched to fill it.
  void OpenPreviewWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowPicture(QSize size, const QImage& picture);
  void ShowInBox();

  QString FHelperProgram;
  std::unique_ptr<TPreviewHelper> FHelper;
  QLabel* FCaption;
  QLabel* FBox;
  QToolButton* FPreviewButton;
  QImage FPicture;
};

}  // namespace ui
