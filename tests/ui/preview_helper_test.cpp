// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/preview_helper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace ui {
namespace {

// Makes an executable file at the path, and the folders on its way.
void MakeProgram(const QString& path) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
}

TEST(PreviewHelperOf, IsWhereThePackageInstallsItElseBesideTheProgram) {
  const QString root = QString::fromStdString(::testing::TempDir());
  const struct {
    const char* name;
    QString programFolder;
    QString helper;  // made, and expected to be found
  } cases[] = {
      {"installed", root + "usr/bin", root + "usr/libexec/orbelin/orbelin-preview"},
      {"in the build folder", root + "build", root + "build/orbelin-preview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir().mkpath(c.programFolder));
    MakeProgram(c.helper);
    EXPECT_EQ(PreviewHelperOf(c.programFolder).toStdString(), c.helper.toStdString());
  }
}

}  // namespace
}  // namespace ui
