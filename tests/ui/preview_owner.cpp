// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for the program in the dialog's tests: starts the preview helper
// given on the file given, as the dialog's preview does, and waits to be
// ended, with the helper still reading.

#include <QCoreApplication>
#include <QImage>
#include <QSize>

#include "ui/preview_helper.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) return 2;
  const ui::TPreviewHelper helper(&application, QString::fromLocal8Bit(argv[1]),
                                  QString::fromLocal8Bit(argv[2]), QSize(100, 100),
                                  [](QSize, const QImage&) {});
  return QCoreApplication::exec();
}
