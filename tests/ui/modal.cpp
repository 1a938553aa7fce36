// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/modal.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace testsupport {
namespace {

// Looks for a window from a single-shot timer that sets itself again until find returns one, then
// hands it to the action. The timer needs a running event loop, such as a modal window's own.
void WhenFound(QWidget* (*find)(), std::function<void(QWidget*)> action) {
  QTimer::singleShot(10, [find, action = std::move(action)] {
    QWidget* found = find();
    if (!found) return WhenFound(find, action);
    action(found);
  });
}

}  // namespace

void WhenModalShows(std::function<void(QWidget*)> action) {
  WhenFound(&QApplication::activeModalWidget, std::move(action));
}

void WhenPopupShows(std::function<void(QWidget*)> action) {
  WhenFound(&QApplication::activePopupWidget, std::move(action));
}

}  // namespace testsupport
