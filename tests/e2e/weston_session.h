// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include "e2e/session.h"

// A headless weston of the test's own, which leaves the window's frame to
// the program (Qt draws it), with the program natively on Wayland, looked at
// through weston's screenshooter. It offers no way to send keys or presses.
namespace e2e {

class TWestonSession : public TSession {
 public:
  explicit TWestonSession(const TSessionKind& kind);
  ~TWestonSession() override;

  void Start() override;
  // Waits for the window, frame included, in its designed outer size, and
  // for its drawing area.
  void StartProgram() override;
  QImage Area() override;
  // Where the screen shows the window.
  QRect OuterBounds() override { return FWindow; }
  void Key(TKey key) override;
  QPoint Press(QPoint point, TButton button) override;
  void Close() override;

  // The whole output, as weston's screenshooter saves it.
  QImage Screen() override;

 private:
  pid_t FWeston = -1;
  QRect FWindow;
  QRect FArea;
  int FShots = 0;
};

}  // namespace e2e
