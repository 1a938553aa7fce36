#include <gtest/gtest.h>

#include <QtGlobal>

#include "ui/application.h"

// The window tests run on Qt's offscreen platform inside one application
// object, the program's own.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::TApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
