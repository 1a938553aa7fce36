// SPDX-License-Identifier: GPL-2.0-or-later
// orbelin-preview: reads one picture file for the open-picture dialog's
// preview, in a process of its own, so that no file can hang, crash or
// exhaust the program. preview_answer.h says what it is asked and answers.
// The dialog starts it under limits of address space, processor time and
// file size, and ends it at a deadline; the helper confines itself so that
// a decoder taken over by a crafted file reaches nothing of the user's.

#include <unistd.h>

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "preview/confine.h"
#include "preview/preview_answer.h"
#include "preview/preview_reader.h"
#include "preview/wall_not_raised.h"

namespace {

// What decoding reads once the helper is confined: the system's libraries
// and Qt's plugins, the fonts, and fontconfig's configuration and caches.
constexpr std::array kReadablePaths = {"/usr", "/etc/fonts", "/var/cache/fontconfig"};

// Qt's own messages, held while the helper runs and written after its own
// line when it ends: the first line on standard error says why nothing was
// read, whatever Qt warned of before (a runtime folder that the confined
// helper cannot reach, for one). Kept to what the dialog reads of it.
constexpr size_t kMaxHeldMessages = 4096;
std::string HeldMessages;

void HoldQtMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  if (HeldMessages.size() >= kMaxHeldMessages) return;
  HeldMessages += message.toStdString() + '\n';
}

void WriteHeldMessages() { std::fputs(HeldMessages.c_str(), stderr); }

std::optional<int> Side(const char* text) {
  bool ok = false;
  const int side = QString::fromLatin1(text).toInt(&ok);
  if (!ok || side < 1 || side > preview::kMaxShownSide) return std::nullopt;
  return side;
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

// Loads now what decoding would otherwise load once confined: the font
// database, and the icon reader's plugin.
void SetUpQt() {
  QFontDatabase::families();
  QImageReader::supportedImageFormats();
}

// Confines the process, then reads the file on standard input as the
// arguments ask; answers the exit status.
int Preview(int argc, char** argv) {
  confine::TConfinement confinement = confine::BeginConfinement(kReadablePaths);
  const std::optional<int> width = argc == 4 ? Side(argv[2]) : std::nullopt;
  const std::optional<int> height = argc == 4 ? Side(argv[3]) : std::nullopt;
  if (!width || !height) {
    std::fprintf(stderr, "usage: orbelin-preview EXTENSION WIDTH HEIGHT < FILE (sides 1 to %d)\n",
                 preview::kMaxShownSide);
    return preview::kNotConfined;
  }
  // Metafiles draw text, which needs the font database of a GUI application,
  // but there is no screen to show anything on.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The arguments are no options for Qt, whatever they look like.
  int applicationArgc = 1;
  QGuiApplication application(applicationArgc, argv);
  SetUpQt();
  confine::CompleteConfinement(confinement, kReadablePaths);
  const preview::TPreview preview =
      preview::ReadPreview(STDIN_FILENO, QString::fromLatin1(argv[1]), QSize(*width, *height));
  if (preview.Picture.isNull()) return 1;
  return WriteAnswer(preview) ? 0 : 1;
}

}  // namespace

// A wall that could not be raised is named on standard error, and nothing is
// decoded.
int main(int argc, char** argv) {
  qInstallMessageHandler(HoldQtMessage);
  int status = preview::kNotConfined;
  try {
    status = Preview(argc, argv);
  } catch (const confine::TWallNotRaised& error) {
    std::fprintf(stderr, "orbelin-preview: %s\n", error.what());
  }
  WriteHeldMessages();
  return status;
}
