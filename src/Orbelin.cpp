// SPDX-License-Identifier: GPL-2.0-or-later
#include "orbelin1.h"
#include "ui/application.h"

int main(int argc, char* argv[]) {
  ui::TApplication application(argc, argv);
  Form1 = application.CreateForm<TForm1>();
  return application.Run();
}
