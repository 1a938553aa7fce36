#include "ui/application.h"

#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

namespace ui {

QString TitleFromFileName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  const QString stem = name.left(name.indexOf(u'.'));
  return stem.left(1) + stem.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), FTitle(TitleFromFileName(applicationFilePath())) {
  setWindowIcon(QIcon(":/MAINICON"));
}

TApplication::~TApplication() = default;

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  form->DoCreate();
  FMainForm = std::move(form);
}

int TApplication::Run() {
  FMainForm->show();
  return exec();
}

void TApplication::ShowException(const std::exception& error) {
  QMessageBox box(QMessageBox::Critical, FTitle, ErrorBoxText(QString::fromUtf8(error.what())),
                  QMessageBox::Ok);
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
