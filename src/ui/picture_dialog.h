// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "ui/preview_helper.h"

class QFileDialog;

namespace ui {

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
  // The program that reads the selected file for the preview.
  QString PreviewHelper = PreviewHelperProgram();

  // Shows the dialog; true when the user confirmed a file name.
  virtual bool Execute();

 private:
  // The dialog as this one shows it: settings, file types, the last
  // confirmed choice and the preview.
  void SetUp(QFileDialog& dialog) const;
};

}  // namespace ui
