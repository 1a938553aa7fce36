// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

class QWidget;

namespace testsupport {

// Runs the action on the application's modal window as soon as one shows,
// looking again every 10 ms until it does. The action closes the window,
// whatever it finds there: a fatal assertion inside it would leave the
// window open and the test waiting.
void WhenModalShows(std::function<void(QWidget*)> action);

// The same for the application's popup, such as a context menu.
void WhenPopupShows(std::function<void(QWidget*)> action);

}  // namespace testsupport
