// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "globe/wrapping.h"

namespace ui {
namespace {

constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;
// The buttons are 15 pixels wide in a field of the designed height, 22, and
// grow with the field when the layout is scaled.
constexpr int kButtonWidth = 15;
constexpr int kDesignHeight = 22;

std::optional<uint32_t> DigitValue(QChar c, uint32_t base) {
  const char16_t code = c.unicode();
  if (code >= u'0' && code <= u'9') return code - u'0';
  if (base == 16 && code >= u'a' && code <= u'f') return code - u'a' + 10;
  if (base == 16 && code >= u'A' && code <= u'F') return code - u'A' + 10;
  return std::nullopt;
}

// Reads the digits of text from position i on; nullopt when there are none,
// when anything else follows them, or when they exceed limit.
std::optional<uint32_t> ReadDigits(const QString& text, qsizetype i, uint32_t base,
                                   uint32_t limit) {
  if (i == text.size()) return std::nullopt;
  uint64_t result = 0;
  for (; i < text.size(); ++i) {
    const std::optional<uint32_t> digit = DigitValue(text[i], base);
    if (!digit) return std::nullopt;
    result = result * base + *digit;
    if (result > limit) return std::nullopt;
  }
  return static_cast<uint32_t>(result);
}

// Control characters pass, Delete's among them, so that every editing key
// works; Enter does not.
bool IsAcceptedCharacter(QChar c) {
  if (c == u'\r' || c == u'\n') return false;
  if (c.category() == QChar::Other_Control) return true;
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' ||
         c == QLocale::system().decimalPoint().front();
}

// The text part of the field: filters typed characters, steps on the Up and
// Down keys, and selects its whole text when the focus arrives other than
// by a click.
class TSpinText : public QLineEdit {
 public:
  TSpinText(TSpinEdit* field) : QLineEdit(field), FField(field) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      FField->Step(event->key() == Qt::Key_Up ? 1 : -1);
      return;
    }
    // With Control held, a letter types a control character (Ctrl+V pastes).
    const bool control =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    const QString typed = event->text();
    if (!control && !std::all_of(typed.begin(), typed.end(), IsAcceptedCharacter)) {
      if (FField->OnBeep) FField->OnBeep();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    const bool returning = FHadFocus && (event->reason() == Qt::ActiveWindowFocusReason ||
                                         event->reason() == Qt::PopupFocusReason);
    FHadFocus = true;
    if (event->reason() != Qt::MouseFocusReason && !returning) selectAll();
  }

 private:
  TSpinEdit* FField;
  bool FHadFocus = false;
};

}  // namespace

int32_t ValueFromText(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  const bool hexadecimal = i < text.size() && text[i] == u'$';
  if (hexadecimal) ++i;
  // Hexadecimal covers all 32 bits and wraps into the signed range, as
  // $FFFFFFFF for -1; decimal stops at the signed range's ends.
  const uint32_t limit = hexadecimal ? UINT32_MAX : negative ? 0x80000000u : 0x7FFFFFFFu;
  const std::optional<uint32_t> magnitude = ReadDigits(text, i, hexadecimal ? 16 : 10, limit);
  if (!magnitude) return 0;
  return static_cast<int32_t>(negative ? 0u - *magnitude : *magnitude);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent),
      OnBeep(&QApplication::beep),
      FEdit(new TSpinText(this)),
      FUpButton(MakeButton(Qt::UpArrow, 1)),
      FDownButton(MakeButton(Qt::DownArrow, -1)) {
  // Tab reaches the text; a click reaches it directly, and a press on a
  // button focuses it without the click.
  setFocusPolicy(Qt::TabFocus);
  setFocusProxy(FEdit);
  connect(FEdit, &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
}

QToolButton* TSpinEdit::MakeButton(Qt::ArrowType arrow, int32_t delta) {
  auto* button = new QToolButton(this);
  button->setArrowType(arrow);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRepeat(true);
  button->setAutoRepeatDelay(kRepeatDelayMs);
  button->setAutoRepeatInterval(kRepeatIntervalMs);
  connect(button, &QToolButton::pressed, this, [this] { FEdit->setFocus(Qt::OtherFocusReason); });
  connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
  return button;
}

int32_t TSpinEdit::Value() const { return ValueFromText(FEdit->text()); }

void TSpinEdit::SetValue(int32_t value) { SetText(QString::number(value)); }

QString TSpinEdit::Text() const { return FEdit->text(); }

void TSpinEdit::SetText(const QString& text) { FEdit->setText(text); }

void TSpinEdit::SetAccessibleName(const QString& name) {
  FEdit->setAccessibleName(name);
  FUpButton->setAccessibleName(name + " up");
  FDownButton->setAccessibleName(name + " down");
}

void TSpinEdit::Step(int32_t delta) { SetValue(globe::WrappingAdd(Value(), delta)); }

void TSpinEdit::TextChanged(const QString& text) {
  if (text == FText) return;
  FText = text;
  if (OnChange) OnChange(this);
}

void TSpinEdit::resizeEvent(QResizeEvent*) {
  const int buttonWidth = std::max(kButtonWidth, kButtonWidth * height() / kDesignHeight);
  const int editWidth = width() - buttonWidth;
  const int upHeight = height() / 2;
  FEdit->setGeometry(0, 0, editWidth, height());
  FUpButton->setGeometry(editWidth, 0, buttonWidth, upHeight);
  FDownButton->setGeometry(editWidth, upHeight, buttonWidth, height() - upHeight);
}

}  // namespace ui
