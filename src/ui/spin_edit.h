// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "ui/events.h"

class QLineEdit;
class QToolButton;

namespace ui {

// The whole number that a field's text stands for: optional leading blanks,
// an optional sign, then decimal digits or "$" and hexadecimal digits, in the
// signed 32-bit range. Any other text reads as 0.
int32_t ValueFromText(const QString& text);

// A whole-number field with up and down buttons. It never clamps: every
// signed 32-bit value can be typed or reached by stepping.
class TSpinEdit : public QWidget {
 public:
  explicit TSpinEdit(QWidget* parent);

  // Runs once after every change of the text, whatever its cause.
  TNotifyEvent OnChange;
  // Sounds when a typed character is refused.
  std::function<void()> OnBeep;

  int32_t Value() const;
  void SetValue(int32_t value);
  QString Text() const;
  void SetText(const QString& text);

  // Names the field for screen readers, and its buttons after it.
  void SetAccessibleName(const QString& name);

  // The text becomes the plain decimal form of the value plus delta.
  void Step(int32_t delta);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TextChanged(const QString& text);
  QToolButton* MakeButton(Qt::ArrowType arrow, int32_t delta);

  QLineEdit* FEdit;
  QToolButton* FUpButton;
  QToolButton* FDownButton;
  QString FText;
};

}  // namespace ui
