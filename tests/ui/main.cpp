#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <string>

#include "ui/application.h"

// The window tests run on Qt's offscreen platform inside one application
// object, the program's own, with a configuration folder of their own that
// starts empty.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string config = testing::TempDir() + "orbelin-config-XXXXXX";
  if (!mkdtemp(config.data())) return 1;
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
  ui::TApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
