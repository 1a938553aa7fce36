// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/controls.h"

namespace ui {

// Constructors fix each widget's look or size once; the button also passes Qt's clicked signal on
// to its handler.
TPanel::TPanel(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Measured only here, so a later text or font change keeps this size.
  setFixedSize(sizeHint());
}

TButton::TButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  connect(this, &QPushButton::clicked, this, [this] {
    // Tested at each click, so it may be set later; calling it empty would throw.
    if (OnClick) OnClick(this);
  });
}

}  // namespace ui
