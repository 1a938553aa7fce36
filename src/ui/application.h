// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>

#include "ui/form.h"

namespace ui {

// The program file's name without its folder and without everything from its
// first "." on; its first character unchanged and the rest in lower case.
QString TitleFromFileName(const QString& path);

// The application object: its title, its main window and the error box for an
// error that leaves an event handler.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  QString Title() const { return FTitle; }

  // Constructs the main window, runs its OnCreate (an error that leaves it
  // goes to the error box) and keeps it in place of any earlier one.
  template <typename T>
  T* CreateForm();

  // Shows the main window and runs the message loop until it ends.
  int Run();

  // The modal error box: stop icon, one OK button, the title as caption.
  void ShowException(const std::exception& error);

  // Delivers one event; an error that leaves a handler is shown in the error
  // box and the program goes on with the next event.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  static int& InScreenPixels(int& argc);
  static void KeepNoSettings();
  void AdoptForm(std::unique_ptr<TForm> form);

  QString FTitle;
  std::unique_ptr<TForm> FMainForm;
};

// The application object of the running program.
TApplication& Application();

}  // namespace ui

template <typename T>
T* ui::TApplication::CreateForm() {
  auto form = std::make_unique<T>();
  T* created = form.get();
  AdoptForm(std::move(form));
  return created;
}
