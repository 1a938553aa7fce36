// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "ui/events.h"

namespace ui {

// A raised panel in the button-face colour; it takes no focus.
class TPanel : public QFrame {
 public:
  explicit TPanel(QWidget* parent);
};

// A text that sizes itself to its text and takes its parent's colour.
class TLabel : public QLabel {
 public:
  TLabel(const QString& text, QWidget* parent);
};

// A push button that runs OnClick when clicked.
class TButton : public QPushButton {
 public:
  TButton(const QString& text, QWidget* parent);

  TNotifyEvent OnClick;
};

}  // namespace ui
