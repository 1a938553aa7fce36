// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <string>

#include "support/private_temp_folder.h"
#include "ui/application.h"

// The window tests run on Qt's offscreen platform inside one application
// object, the program's own, in a temporary folder of their own whose
// configuration folder starts empty.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const testsupport::TPrivateTempFolder folder;
  const std::string config = folder.Path() + "/config";
  std::filesystem::create_directory(config);
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
  ui::TApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
