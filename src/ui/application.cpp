// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/application.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

#include <exception>
#include <memory>
#include <utility>

#include "picture/errors.h"
#include "ui/form.h"

namespace ui {

QString TitleFromFileName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const QString stem = name.left(name.indexOf(u'.'));
  return stem.left(1) + stem.mid(1).toLower();
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(InScreenPixels(argc), argv), FTitle(TitleFromFileName(applicationFilePath())) {
  KeepNoSettings();
  setWindowIcon(QIcon(":/MAINICON"));
  // Task bars and docks find the name and icon of the window by this.
  setDesktopFileName(ORBELIN_APP_ID);
}

// The window is laid out and drawn in the screen's own pixels, by its own
// rule for other screen metrics; Qt's high-DPI scaling, which would enlarge
// the one-pixel lines of the drawing area, stays off whatever the
// environment asks. Runs before the application object exists.
int& TApplication::InScreenPixels(int& argc) {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qunsetenv("QT_SCALE_FACTOR");
  qunsetenv("QT_SCREEN_SCALE_FACTORS");
  return argc;
}

// The program reads no settings and keeps nothing between runs, but Qt's
// file dialog reads and writes its own (last folder, history, view, column
// widths) in the user's and the system's QtProject.conf. Pointed at a place
// where no file can be, those settings start empty and are never written.
void TApplication::KeepNoSettings() {
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    QSettings::setPath(QSettings::NativeFormat, scope, "/dev/null");
    QSettings::setPath(QSettings::IniFormat, scope, "/dev/null");
  }
}

TApplication::~TApplication() = default;

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  try {
    form->DoCreate();
  } catch (const std::exception& error) {
    ShowException(error);
  }
  FMainForm = std::move(form);
}

int TApplication::Run() {
  FMainForm->show();
  return exec();
}

void TApplication::ShowException(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, FTitle,
                  QString::fromStdString(picture::ShownText(error.what())), QMessageBox::Ok);
  box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(error);
    return false;
  }
}

TApplication& Application() { return static_cast<TApplication&>(*qApp); }

}  // namespace ui
