// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/preview_helper.h"

#include <linux/prctl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QtGlobal>

#include <cstring>
#include <optional>
#include <utility>

#include "picture/bmp_reader.h"
#include "preview/preview_answer.h"

namespace ui {
namespace {

// Enough for the largest bitmap that the reader makes (1 GiB) beside the
// helper's own code and libraries.
constexpr rlim_t kAddressSpaceBytes = rlim_t{3} << 29;
// This counts processor time, not waiting, so a helper that only sleeps is ended by the wall-clock
// deadline instead.
constexpr rlim_t kProcessorSeconds = 3;

// The soft and the hard limit get the same value, so the helper has no room to raise the soft one
// again.
void SetHardLimit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

// Runs in the helper's process between fork and exec, so it makes only
// system calls. A limit that cannot be set stays at the stricter value that
// was already there.
void LimitTheHelper() {
  // 3 << 29 is 1,610,612,736 bytes, 1.5 GiB, so half a GiB is left beside a 1 GiB bitmap.
  SetHardLimit(RLIMIT_AS, kAddressSpaceBytes);
  SetHardLimit(RLIMIT_CPU, kProcessorSeconds);
  // The limit applies to files and not to pipes, so the answer still gets through standard output.
  SetHardLimit(RLIMIT_FSIZE, 0);
  SetHardLimit(RLIMIT_CORE, 0);
  // A write that the size limit refuses fails instead of ending the helper.
  signal(SIGXFSZ, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // From here on no exec can gain rights, such as through a set-user-ID bit, and the setting
  // cannot be undone.
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
}

// Runs in the helper's process between fork and exec: the limits, a session
// and process group of its own, which End() ends whole, and the file as its
// standard input.
void SetUpTheHelper(int file) {
  LimitTheHelper();
  setsid();
  // QProcess has set up the standard streams before this runs, so the file replaces the null
  // device that the constructor names.
  dup2(file, STDIN_FILENO);
}

// Enough for the line that names a wall that failed.
constexpr qsizetype kMaxReportBytes = 512;

// The width is widened before the multiplication, so the product is formed in 64 bits. A bound of
// 200 x 100 allows 80,000 bytes of pixels after the line.
qint64 MaxAnswerBytes(QSize bound) {
  return preview::kMaxAnswerLine + qint64{bound.width()} * bound.height() * 4;
}

struct TAnswer {
  QSize Size;
  QImage Picture;
};

// An answer is one line of a tag and four numbers, then rows of 4-byte pixels without padding.
// With numbers 640 480 160 120, exactly 76,800 bytes must follow the newline; the result is Size
// 640 x 480 with a picture of 160 x 120. Only the second pair is held to the bound.
std::optional<TAnswer> ParseAnswer(const QByteArray& answer, QSize bound) {
  const qsizetype lineEnd = answer.indexOf('\n');
  if (lineEnd < 0 || lineEnd >= preview::kMaxAnswerLine) return std::nullopt;
  // split() keeps empty parts, so a doubled space gives more than five fields and the answer is
  // refused.
  const QList<QByteArray> fields = answer.left(lineEnd).split(' ');
  if (fields.size() != 5 || fields[0] != preview::kAnswerTag) return std::nullopt;
  int numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = fields[i + 1].toInt(&ok);
    if (!ok || numbers[i] < 1) return std::nullopt;
  }
  const QSize shown(numbers[2], numbers[3]);
  const qsizetype rowBytes = qsizetype{shown.width()} * 4;
  // The exact length is checked before anything is allocated or copied, because the row copies
  // below rely on it to stay inside the answer.
  if (shown.width() > bound.width() || shown.height() > bound.height() ||
      answer.size() - lineEnd - 1 != rowBytes * shown.height()) {
    return std::nullopt;
  }
  QImage picture(shown, QImage::Format_ARGB32);
  if (picture.isNull()) return std::nullopt;
  const char* pixels = answer.constData() + lineEnd + 1;
  for (int y = 0; y < shown.height(); ++y) {
    std::memcpy(picture.scanLine(y), pixels + y * rowBytes, static_cast<size_t>(rowBytes));
  }
  return TAnswer{QSize(numbers[0], numbers[1]), picture};
}

// The first line of what the helper wrote on standard error, with anything
// but printable ASCII shown as '?': a taken-over decoder may write there too.
QString FirstLineOf(const QByteArray& report) {
  const qsizetype end = report.indexOf('\n');
  QString line = QString::fromLatin1(end < 0 ? report : report.first(end));
  for (QChar& c : line) {
    if (c < QChar(' ') || c > QChar('~')) c = QChar('?');
  }
  return line;
}

}  // namespace

QString PreviewHelperOf(const QString& programFolder) {
  const QDir folder(programFolder);
  const QString installed = folder.filePath(ORBELIN_PREVIEW_FROM_BINDIR "/orbelin-preview");
  if (QFileInfo(installed).isExecutable()) return QDir::cleanPath(installed);
  // Returned without a check: if no program is there, the start fails, finished is not emitted and
  // no answer comes.
  return folder.filePath("orbelin-preview");
}

QString PreviewHelperProgram() { return PreviewHelperOf(QCoreApplication::applicationDirPath()); }

TPreviewHelper::TPreviewHelper(QObject* owner, const QString& program, const QString& path,
                               QSize bound, TAnswer onAnswer)
    : FProcess(new QProcess(owner)), FBound(bound), FOnAnswer(std::move(onAnswer)) {
  const int file = picture::OpenRegularFile(QFile::encodeName(path).toStdString());
  if (file < 0) return;
  FProcess->setProgram(program);
  FProcess->setArguments(
      {QFileInfo(path).suffix(), QString::number(bound.width()), QString::number(bound.height())});
  FProcess->setProcessEnvironment(QProcessEnvironment());
  FProcess->setWorkingDirectory("/");
  FProcess->setStandardInputFile(QProcess::nullDevice());
  FProcess->setChildProcessModifier([file] { SetUpTheHelper(file); });
  QObject::connect(FProcess, &QProcess::readyReadStandardOutput, FProcess, [this] { Collect(); });
  QObject::connect(FProcess, &QProcess::readyReadStandardError, FProcess,
                   [this] { CollectReport(); });
  QObject::connect(FProcess, &QProcess::finished, FProcess, [this] { Finished(); });
  FDeadline.setSingleShot(true);
  QObject::connect(&FDeadline, &QTimer::timeout, FProcess, [this] { End(); });
  FDeadline.start(kDeadlineMs);
  FProcess->start();
  close(file);
}

TPreviewHelper::~TPreviewHelper() {
  // The connected lambdas hold this, so they must be cut off before the process can signal again.
  FProcess->disconnect();
  QObject::connect(FProcess, &QProcess::finished, FProcess, &QObject::deleteLater);
  // A helper that fails to start emits this signal but not finished. A killed one can emit both,
  // and the second deleteLater() changes nothing.
  QObject::connect(FProcess, &QProcess::errorOccurred, FProcess, &QObject::deleteLater);
  if (FProcess->state() == QProcess::NotRunning) {
    FProcess->deleteLater();
  } else {
    End();
  }
}

void TPreviewHelper::End() {
  const auto helper = static_cast<pid_t>(FProcess->processId());
  // The process ID is 0 when nothing runs, and kill(0, ...) would hit this program's own group. A
  // negative number addresses the group that setsid() made.
  if (helper > 0) kill(-helper, SIGKILL);
  // Reaches the helper also when it has not yet called setsid() and its group does not exist.
  FProcess->kill();
}

bool TPreviewHelper::Running() const { return FProcess->state() != QProcess::NotRunning; }

// Only counts the bytes and leaves them in the process's buffer, from which Finished() takes the
// answer whole.
void TPreviewHelper::Collect() {
  if (FProcess->bytesAvailable() > MaxAnswerBytes(FBound)) End();
}

void TPreviewHelper::CollectReport() {
  const QByteArray more = FProcess->readAllStandardError();
  FReport.append(more.left(kMaxReportBytes - FReport.size()));
}

void TPreviewHelper::Finished() {
  FDeadline.stop();
  CollectReport();
  if (FProcess->exitStatus() != QProcess::NormalExit) return;
  if (FProcess->exitCode() == preview::kNotConfined) {
    qWarning("%s", qPrintable(FirstLineOf(FReport)));
  }
  if (FProcess->exitCode() != 0) return;
  if (const auto answer = ParseAnswer(FProcess->readAllStandardOutput(), FBound)) {
    FOnAnswer(answer->Size, answer->Picture);
  }
}

}  // namespace ui
