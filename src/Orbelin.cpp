// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <cstdlib>

#include "orbelin1.h"
#include "ui/application.h"

int main(int argc, char* argv[]) {
  ui::TApplication application(argc, argv);
  Form1 = application.CreateForm<TForm1>();
  const int exitCode = application.Run();
  // The window is closed and nothing is left to keep. Taking Qt down now
  // could hang for ever on Wayland: Qt 6.4 stops its event threads there while
  // a read that the main thread prepared is still pending, and one thread
  // then waits for it without end. The system closes the connections instead.
  std::fflush(nullptr);
  std::_Exit(exitCode);
}
