#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace ui {

// Beside the dialog's file list: the selected file's picture size, a box
// that shows the picture, and a button that opens it in a window of its own.
class TPicturePreview : public QWidget {
 public:
  explicit TPicturePreview(QWidget* parent);

  // Shows the file's picture, or that there is none.
  void ShowFile(const QString& path);

  QString Caption() const;
  bool CanOpen() const;
  // The modal window titled "Preview", the picture stretched to fill it.
  void OpenPreviewWindow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowInBox();

  QLabel* FCaption;
  QLabel* FBox;
  QToolButton* FPreviewButton;
  QImage FPicture;
};

// The file dialog for choosing a picture, with its preview. It keeps the
// last confirmed file and file type for the next opening.
class TOpenPictureDialog {
 public:
  virtual ~TOpenPictureDialog() = default;

  // The file-type entries, "All" first.
  static const QStringList& Filter();

  // 1-based, into Filter.
  int FilterIndex = 1;
  // The full path of the last confirmed file.
  QString FileName;

  // Shows the dialog; true when the user confirmed a file name.
  virtual bool Execute();
};

}  // namespace ui
