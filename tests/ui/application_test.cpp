// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/application.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "ui/controls.h"
#include "ui/form.h"
#include "ui/modal.h"

namespace ui {
namespace {

// Checks the program's title, its desktop entry and the error box shown for an exception that
// leaves an event handler or OnCreate. A test that expects a box calls AnswerErrorBox before the
// step that raises it, since that step does not return until the box is closed; it then checks the
// copy left in TShownBox.
TEST(TitleFromFileName, CutsAtTheFirstDotAndLowersAllButTheFirstCharacter) {
  // The cut is at the first dot of the file name, not of the path: /home/x.y/mY.prog gives mY,
  // then my.
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"DemoApp.Test.exe", "Demoapp"}, {"/usr/local/bin/Orbelin", "Orbelin"},
      {"/opt/ORBELIN.EXE", "Orbelin"}, {"orbelin", "orbelin"},
      {"/home/x.y/mY.prog", "my"},     {".hidden", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TitleFromFileName(c.path), QString(c.title));
  }
}

TEST(TApplication, NamesItsDesktopEntryForTheWindowSystem) {
  EXPECT_EQ(QGuiApplication::desktopFileName(), "org.orbelin.Orbelin");
}

struct TShownBox {
  QString Caption;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  qsizetype ButtonCount = 0;
  bool OkButton = false;
};

// Waits for the modal error box, notes what it shows and closes it.
void AnswerErrorBox(TShownBox& shown) {
  // The action runs later from a timer, so shown must outlive the box.
  testsupport::WhenModalShows([&shown](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    // Read before the click, which closes the box.
    shown = {box->windowTitle(), box->text(), box->icon(), box->buttons().size(),
             box->button(QMessageBox::Ok) != nullptr};
    box->button(QMessageBox::Ok)->click();
  });
}

TEST(TApplication, ShowsAnErrorThatLeavesAHandlerAndGoesOn) {
  TButton button("Throw", nullptr);
  int clicks = 0;
  button.OnClick = [&clicks](QObject*) {
    ++clicks;
    throw std::runtime_error("Bitmap image is not valid");
  };
  button.show();
  TShownBox shown;
  AnswerErrorBox(shown);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(shown.Caption, Application().Title());
  EXPECT_EQ(shown.Text, "Bitmap image is not valid.");
  EXPECT_EQ(shown.Icon, QMessageBox::Critical);
  EXPECT_EQ(shown.ButtonCount, 1);
  EXPECT_TRUE(shown.OkButton);

  // A second click shows that the button still works after the first error.
  AnswerErrorBox(shown);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
}

TEST(TApplication, TitleComesFromTheProgramFile) {
  EXPECT_EQ(Application().Title(), TitleFromFileName(QApplication::applicationFilePath()));
}

class TThrowingForm : public TForm {
 public:
  TThrowingForm() {
    // Set in the constructor, so that it is in place when CreateForm calls it.
    OnCreate = [](QObject*) { throw std::runtime_error("Out of system resources"); };
  }
};

TEST(TApplication, ShowsAnErrorThatLeavesOnCreate) {
  TShownBox shown;
  AnswerErrorBox(shown);
  Application().CreateForm<TThrowingForm>();
  EXPECT_EQ(shown.Text, "Out of system resources.");
  EXPECT_EQ(shown.Caption, Application().Title());
}

}  // namespace
}  // namespace ui
