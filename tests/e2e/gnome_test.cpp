// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

#include "e2e/gnome_session.h"
#include "e2e/session.h"
#include "e2e/session_case.h"

// The program under GNOME Shell, natively on Wayland and through mutter's
// Xwayland at scale 1, and natively at 1.5 where Qt gives a window a
// fractional device pixel ratio (from Qt 6.5): the cases that every desktop
// shares (cases/) and what only GNOME shows.
namespace e2e {

// Qt gives a window a fractional device pixel ratio from Qt 6.5 on.
constexpr bool kFractionalRatios = QT_VERSION >= QT_VERSION_CHECK(6, 5, 0);

// Natively Qt draws the window's frame; through Xwayland the shell draws its
// title bar and tells it, and keeps the window where the program places it.
// At 1.5 Qt draws its own frame on the nearest pixels, which can cover the
// drawing area's last column and row.
std::vector<TSessionKind> Sessions() {
  std::vector<TSessionKind> sessions = {{"GnomeNative1", true, 1, {}},
                                        {"GnomeXwayland1", false, 1, {.Placed = true}}};
  if (kFractionalRatios) {
    sessions.push_back({"GnomeNative150", true, 1.5, {.Covered = 1}});
  }
  return sessions;
}

std::unique_ptr<TSession> MakeSession(const TSessionKind& kind) {
  return std::make_unique<TGnomeSession>(kind);
}

namespace {

class GnomeCase : public SessionCase {
 protected:
  TGnomeSession& Gnome() { return static_cast<TGnomeSession&>(*FSession); }
};

using GnomeWindow = GnomeCase;

// The shell matched the window with the desktop file, whose name, "Orbelin",
// shows in the top bar and the window list.
TEST_P(GnomeWindow, HasTheDesktopFilesName) {
  FSession->StartProgram();
  if (HasFatalFailure()) return;
  const std::optional<TGnomeWindow> window = Gnome().Window();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->AppId.toStdString(), "org.orbelin.Orbelin.desktop");
}

INSTANTIATE_TEST_SUITE_P(Sessions, GnomeWindow, testing::ValuesIn(Sessions()), NameOf);

}  // namespace
}  // namespace e2e
