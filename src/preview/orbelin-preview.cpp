// SPDX-License-Identifier: GPL-2.0-or-later
// orbelin-preview: reads one picture file for the open-picture dialog's
// preview, in a process of its own, so that no file can hang, crash or
// exhaust the program. preview_answer.h says what it is asked and answers.
// The dialog starts it under limits of address space, processor time and
// file size, and ends it at a deadline.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <optional>

#include "preview/preview_answer.h"
#include "preview/preview_reader.h"

namespace {

// Without CAP_SYS_RESOURCE not even a helper run by root can raise the
// limits it was started under.
bool DropTheRightToRaiseLimits() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, sets) != 0) return false;
  __user_cap_data_struct& set = sets[CAP_TO_INDEX(CAP_SYS_RESOURCE)];
  set.effective &= ~CAP_TO_MASK(CAP_SYS_RESOURCE);
  set.permitted &= ~CAP_TO_MASK(CAP_SYS_RESOURCE);
  set.inheritable &= ~CAP_TO_MASK(CAP_SYS_RESOURCE);
  return syscall(SYS_capset, &header, sets) == 0;
}

std::optional<QSize> ReadBound(std::istream& in) {
  int width = 0;
  int height = 0;
  if (!(in >> width >> height) || width < 1 || height < 1 || width > preview::kMaxShownSide ||
      height > preview::kMaxShownSide) {
    return std::nullopt;
  }
  return QSize(width, height);
}

bool WriteAnswer(const preview::TPreview& preview) {
  const QImage picture = preview.Picture.convertToFormat(QImage::Format_ARGB32);
  if (std::printf("%s %d %d %d %d\n", preview::kAnswerTag, preview.Size.width(),
                  preview.Size.height(), picture.width(), picture.height()) < 0) {
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(picture.width()) * 4;
  for (int y = 0; y < picture.height(); ++y) {
    if (std::fwrite(picture.constScanLine(y), 1, rowBytes, stdout) != rowBytes) return false;
  }
  return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!DropTheRightToRaiseLimits() || argc != 2) return 2;
  const std::optional<QSize> bound = ReadBound(std::cin);
  if (!bound) return 2;
  // Metafiles draw text, which needs the font database of a GUI application,
  // but there is no screen to show anything on.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The path is no option for Qt, whatever it looks like.
  int applicationArgc = 1;
  QGuiApplication application(applicationArgc, argv);
  const preview::TPreview preview = preview::ReadPreview(QFile::decodeName(argv[1]), *bound);
  if (preview.Picture.isNull()) return 1;
  return WriteAnswer(preview) ? 0 : 1;
}
