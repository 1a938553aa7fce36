// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/modal.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace testsupport {

void WhenModalShows(std::function<void(QWidget*)> action) {
  QTimer::singleShot(10, [action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return WhenModalShows(action);
    action(modal);
  });
}

}  // namespace testsupport
