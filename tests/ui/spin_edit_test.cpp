// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/spin_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QToolButton>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ui/modal.h"

namespace ui {
namespace {

// Drives a TSpinEdit as a user would and checks what it shows, reads and reports. A table first
// pins how ValueFromText turns text into a 32-bit number, and the later tests lean on that reading
// when they step the field or ask for its value. The fixture holds one shown field whose two
// callbacks count changes and beeps, and tests clear those counters after their own setup calls.
// Keys go straight to the inner line edit and clicks to the arrow buttons. Tests about focus or
// selection build their own window and wait for it to become active, since Qt gives focus only
// within the active window.
TEST(ValueFromText, ReadsTheStandardConversionAndZeroForAnythingElse) {
  const struct {
    const char* text;
    // Hexadecimal digits are read as a 32-bit pattern, so $FFFFFFFF is -1 and $100000000, one bit
    // too long, is 0. Decimals must fit the signed range: 2147483648 is 0, not a wrapped number.
    // Leading blanks are skipped, but a trailing blank or a leading tab makes the whole text 0.
    int32_t value;
  } cases[] = {
      {"0", 0},
      {"219", 219},
      {"007", 7},
      {"+5", 5},
      {"-150", -150},
      {"   42", 42},
      {"  -3", -3},
      {"$1F", 31},
      {"$1f", 31},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"$100000000", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
      {"2147483648", 0},
      {"-2147483649", 0},
      {"99999999999999999999", 0},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"$", 0},
      {"1,5", 0},
      {"1.5", 0},
      {"12 ", 0},
      {"1 2", 0},
      {"+-1", 0},
      {"abc", 0},
      {"\t7", 0},
      {"٣", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The table's last text is a digit outside ASCII, so the bytes are decoded as UTF-8
    // explicitly.
    EXPECT_EQ(ValueFromText(QString::fromUtf8(c.text)), c.value);
  }
}

// GoogleTest builds a new fixture for each test, so the field and both counters start afresh.
// FField is made by its initialiser before the constructor's body runs, which is why the callbacks
// can be attached there.
class SpinEditTest : public testing::Test {
 protected:
  SpinEditTest() {
    FField->OnChange = [this](QObject* sender) {
      EXPECT_EQ(sender, FField.get());
      ++FChanges;
    };
    FField->OnBeep = [this] { ++FBeeps; };
    FField->resize(65, 22);
    FField->show();
    FField->activateWindow();
    FField->setFocus();
  }

  // Looked up in the widget tree, as the tests reach the editing part only through Qt. sendEvent
  // delivers to the widget it is given, whether or not that widget has the focus.
  QLineEdit* Edit() { return FField->findChild<QLineEdit*>(); }

  // Types each character as a key that carries it as its text.
  void Type(const QString& text) {
    for (QChar c : text) {
      // Key_unknown leaves the text as the only thing that tells one character from another, so
      // the filter is tested on what a key types, not on its code.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Edit(), &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(Edit(), &release);
    }
  }
  // Presses and releases a key with the text that X11 gives it: Delete and
  // Backspace their control characters, Control with a letter the letter's.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QString text;
    if (key == Qt::Key_Delete) text = QChar(0x7F);
    if (key == Qt::Key_Backspace) text = QChar(0x08);
    if (modifiers == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z) {
      // Control characters count from 1 at A: X, the 24th letter, gives 0x18. The modifiers must
      // be Control alone; with Shift added the text stays empty.
      text = QChar(key - Qt::Key_A + 1);
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Edit(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(Edit(), &release);
  }
  // The buttons are told apart by their arrow, so the order in which the field creates them does
  // not matter here.
  QToolButton* Button(Qt::ArrowType arrow) {
    for (QToolButton* button : FField->findChildren<QToolButton*>()) {
      if (button->arrowType() == arrow) return button;
    }
    return nullptr;
  }

  // Has no parent, so it is a window of its own that can be shown and activated, and this pointer
  // alone owns it.
  std::unique_ptr<TSpinEdit> FField = std::make_unique<TSpinEdit>(nullptr);
  int FChanges = 0;
  int FBeeps = 0;
};

TEST_F(SpinEditTest, StepsWriteThePlainDecimalOfTheValuePlusOrMinusOne) {
  const struct {
    const char* text;
    int32_t delta;
    // A step reads the text as ValueFromText does, adds the delta and writes the result back
    // without zeros, plus sign or hexadecimal: 007 becomes 8, $1F becomes 32. Text that is no
    // number counts as 0, so "1,5" steps to 1. Past either end the value wraps round, 2147483647
    // going to -2147483648.
    const char* stepped;
  } cases[] = {
      {"007", 1, "8"},
      {"+5", 1, "6"},
      {"1,5", 1, "1"},
      {"", 1, "1"},
      {"-", -1, "-1"},
      {"$1F", 1, "32"},
      {"2147483647", 1, "-2147483648"},
      {"-2147483648", -1, "2147483647"},
      {"99999999999", -1, "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FField->SetText(c.text);
    FField->Step(c.delta);
    EXPECT_EQ(FField->Text(), c.stepped);
  }
}

TEST_F(SpinEditTest, ArrowKeysAndButtonsStepOncePerKeyOrClick) {
  FField->SetText("10");
  QTest::keyClick(Edit(), Qt::Key_Up);
  QTest::keyClick(Edit(), Qt::Key_Up);
  EXPECT_EQ(FField->Text(), "12");
  QTest::keyClick(Edit(), Qt::Key_Down);
  EXPECT_EQ(FField->Text(), "11");

  QTest::mousePress(Button(Qt::DownArrow), Qt::LeftButton);
  EXPECT_EQ(FField->Text(), "11") << "a click steps at the release";
  QTest::mouseRelease(Button(Qt::DownArrow), Qt::LeftButton);
  EXPECT_EQ(FField->Text(), "10");
  QTest::mouseClick(Button(Qt::UpArrow), Qt::LeftButton);
  EXPECT_EQ(FField->Text(), "11");
  EXPECT_EQ(FBeeps, 0);
}

// The second line edit takes the focus first; otherwise the field might hold it already and the
// press would prove nothing.
TEST(SpinEdit, APressOnAButtonFocusesTheFieldWithItsTextSelected) {
  QWidget window;
  QLineEdit other(&window);
  TSpinEdit field(&window);
  field.setGeometry(0, 30, 65, 22);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other.setFocus();
  auto* edit = field.findChild<QLineEdit*>();
  ASSERT_FALSE(edit->hasFocus());
  field.SetText("5");
  // Taking the first button relies on the up button coming first among the field's children; the
  // step from 5 to 6 below fails if that order changes.
  QToolButton* up = field.findChildren<QToolButton*>().front();
  QTest::mousePress(up, Qt::LeftButton);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "5");
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_EQ(field.Text(), "6");
}

TEST_F(SpinEditTest, AHeldButtonRepeatsItsStep) {
  FField->SetText("0");
  QTest::mousePress(Button(Qt::UpArrow), Qt::LeftButton);
  QTest::qWait(300);
  EXPECT_EQ(FField->Text(), "0") << "no repeat before 400 ms";
  QTest::qWait(800);
  QTest::mouseRelease(Button(Qt::UpArrow), Qt::LeftButton);
  // A lower bound, because the number of timer ticks in the wait depends on the machine's load.
  // With one step from the release, 3 asks for at least two repeats between 400 and 1100 ms.
  EXPECT_GE(FField->Value(), 3) << "repeats from 400 ms on, and one step at the release";
}

TEST_F(SpinEditTest, TypedCharactersAreFilteredWithABeep) {
  // Taken from the system's locale, so the case holds on machines set to a comma as well as to a
  // point.
  const QChar separator = QLocale::system().decimalPoint().front();
  const struct {
    const char* name;
    QString typed;
    QString text;
    // Each refused character beeps once and is dropped while the rest go in: "1 2" leaves 12 and
    // one beep. Characters are judged singly, so "-+12" stands though it is no number, and "$" is
    // refused in typing though ValueFromText reads it.
    int beeps;
  } cases[] = {
      {"digits and signs", "-+12", "-+12", 0},
      {"the locale's decimal separator", QString("1") + separator + "5",
       QString("1") + separator + "5", 0},
      {"a letter", "1a", "1", 1},
      {"a blank", "1 2", "12", 1},
      {"the dollar sign", "$1", "1", 1},
      {"an accented letter", QString::fromUtf8("é7"), "7", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FField->SetText("");
    FBeeps = 0;
    Type(c.typed);
    EXPECT_EQ(FField->Text(), c.text);
    EXPECT_EQ(FBeeps, c.beeps);
  }
}

TEST_F(SpinEditTest, EnterBeepsAndBackspaceWorks) {
  FField->SetText("12");
  // Puts the caret at the end with nothing selected, so that the Backspace below takes only the 2.
  Edit()->end(false);
  QTest::keyClick(Edit(), Qt::Key_Return);
  QTest::keyClick(Edit(), Qt::Key_Enter);
  EXPECT_EQ(FBeeps, 2);
  EXPECT_EQ(FField->Text(), "12");
  QTest::keyClick(Edit(), Qt::Key_Backspace);
  EXPECT_EQ(FField->Text(), "1");
  EXPECT_EQ(FBeeps, 2);
}

// Press gives these keys the control characters they carry on X11, which a filter working on the
// text alone would refuse; the beep count of 0 shows that they pass.
TEST_F(SpinEditTest, EveryEditingKeyWorksAsInAnyTextField) {
  using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const struct {
    const char* name;
    Keys keys;
    // The caret starts after the 4. Left then Backspace removes the 3, giving 124; Left then
    // Shift+Home selects 123, so Delete leaves 4. In the last case End drops the selection, so the
    // paste appends instead of replacing.
    QString text;
  } cases[] = {
      {"Delete at the start", {{Qt::Key_Home, none}, {Qt::Key_Delete, none}}, "234"},
      {"Backspace at the end", {{Qt::Key_Backspace, none}}, "123"},
      {"Left, then Backspace", {{Qt::Key_Left, none}, {Qt::Key_Backspace, none}}, "124"},
      {"Right after Home, then Delete",
       {{Qt::Key_Home, none}, {Qt::Key_Right, none}, {Qt::Key_Delete, none}},
       "134"},
      {"Shift+Left selects, Delete deletes",
       {{Qt::Key_Left, Qt::ShiftModifier}, {Qt::Key_Delete, none}},
       "123"},
      {"Shift+Home selects all before, Delete",
       {{Qt::Key_Left, none}, {Qt::Key_Home, Qt::ShiftModifier}, {Qt::Key_Delete, none}},
       "4"},
      {"Shift+End from the start, Delete",
       {{Qt::Key_Home, none}, {Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Delete, none}},
       ""},
      {"Control+A, Control+X cuts",
       {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}},
       ""},
      {"cut, then Control+Z undoes",
       {{Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier}},
       "1234"},
      {"Control+C, End, Control+V",
       {{Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_End, none},
        {Qt::Key_V, Qt::ControlModifier}},
       "12341234"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FField->SetText("1234");
    Edit()->end(false);
    FBeeps = 0;
    for (const auto& [key, modifiers] : c.keys) Press(key, modifiers);
    EXPECT_EQ(FField->Text(), c.text);
    EXPECT_EQ(FBeeps, 0);
  }
}

TEST_F(SpinEditTest, PastedTextIsNotFiltered) {
  FField->SetText("");
  QGuiApplication::clipboard()->setText("abc");
  QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FField->Text(), "abc");
  // Text that got in without the filter is still readable as a value: what is no number gives 0.
  EXPECT_EQ(FField->Value(), 0);
  EXPECT_EQ(FBeeps, 0);
}

TEST_F(SpinEditTest, OnChangeRunsOncePerChangeOfTheText) {
  FField->SetText("0");
  // The first SetText may itself count as a change, depending on what the new field showed, so
  // counting starts only after it.
  FChanges = 0;
  FField->SetText("0");
  EXPECT_EQ(FChanges, 0) << "setting the text it shows";
  FField->SetValue(0);
  EXPECT_EQ(FChanges, 0) << "setting the value it shows";
  FField->SetValue(219);
  EXPECT_EQ(FChanges, 1) << "setting a new value";

  Edit()->selectAll();
  // The first character replaces the selected 219 in a single change, so three keys add three to
  // the count: 1 + 3 = 4.
  QTest::keyClicks(Edit(), "250");
  ASSERT_EQ(FField->Text(), "250");
  EXPECT_EQ(FChanges, 4) << "one per typed character";
  QTest::keyClick(Edit(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(FChanges, 5) << "undo";
  QTest::keyClick(Edit(), Qt::Key_Up);
  EXPECT_EQ(FChanges, 6) << "one per step";
  QTest::keyClick(Edit(), Qt::Key_Return);
  QTest::keyClick(Edit(), Qt::Key_A);
  EXPECT_EQ(FChanges, 6) << "refused characters";
  QGuiApplication::clipboard()->setText("77");
  Edit()->selectAll();
  QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FChanges, 7) << "paste over a selection";
  QGuiApplication::clipboard()->setText("7");
  FField->SetText("7");
  // Going from 77 to 7 was a change of its own; cleared so that only the paste is counted.
  FChanges = 0;
  Edit()->selectAll();
  QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(FChanges, 0) << "pasting 7 over a selected 7 is no change";
}

TEST_F(SpinEditTest, FocusByTabSelectsAllAndByClickDoesNot) {
  QWidget window;
  // Made before the field because Qt's default Tab order follows creation, so Tab leads from here
  // into the field.
  QLineEdit before(&window);
  TSpinEdit field(&window);
  field.SetText("123");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  before.setFocus();
  QTest::keyClick(&before, Qt::Key_Tab);
  auto* edit = field.findChild<QLineEdit*>();
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "123");

  before.setFocus();
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "");
}

TEST_F(SpinEditTest, ComingBackToTheWindowLeavesTheSelectionAsItWas) {
  QWidget window;
  TSpinEdit field(&window);
  field.SetText("12345");
  QWidget other;
  window.show();
  other.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* edit = field.findChild<QLineEdit*>();
  edit->setFocus();
  // Two characters from index 1, the "23" of "12345": a partial selection, which would be lost if
  // regaining the focus with the window selected everything as Tab does.
  edit->setSelection(1, 2);
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "23");
}

TEST_F(SpinEditTest, ClosingTheContextMenuLeavesTheTextUnselected) {
  QWidget window;
  TSpinEdit field(&window);
  field.SetText("123");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* edit = field.findChild<QLineEdit*>();
  const QPoint inside(2, edit->height() / 2);
  // A click gives the focus without selecting, so a selection found at the end could only come
  // from the menu's closing.
  QTest::mouseClick(edit, Qt::LeftButton, {}, inside);
  ASSERT_TRUE(edit->hasFocus());
  bool menuShown = false;
  testsupport::WhenPopupShows([&](QWidget* menu) {
    menuShown = QTest::qWaitForWindowExposed(menu);
    menu->close();
  });
  QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
  QApplication::sendEvent(edit, &menuAsked);
  // menuShown is part of the condition because the edit already has the focus before the menu
  // opens; waiting for the focus alone could succeed too early.
  ASSERT_TRUE(QTest::qWaitFor([&] { return menuShown && edit->hasFocus(); }))
      << "the menu shows, and the focus returns when it closes";
  EXPECT_EQ(edit->selectedText(), "");
}

TEST_F(SpinEditTest, LeavingTheFieldKeepsItsText) {
  QWidget window;
  TSpinEdit field(&window);
  // Made after the field so that Tab moves from the field to here.
  QLineEdit after(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* edit = field.findChild<QLineEdit*>();
  edit->setFocus();
  // Clears what the new field starts with, so that the "-" stands alone. It reads as 0 but must
  // not be rewritten to "0" when the focus leaves.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, "-");
  QTest::keyClick(edit, Qt::Key_Tab);
  ASSERT_TRUE(after.hasFocus()) << "the focus has left the field";
  EXPECT_EQ(field.Text(), "-");
  EXPECT_EQ(field.Value(), 0);
}

}  // namespace
}  // namespace ui
