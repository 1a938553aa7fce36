// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>

class QObject;
class QProcess;

namespace ui {

// The preview helper program of a program in the given folder, never found
// through the search path or the environment: where the package installs it
// (libexec/orbelin beside bin) when it is there, else beside the program, as
// in the build folder.
QString PreviewHelperOf(const QString& programFolder);

// The preview helper program of the running program.
QString PreviewHelperProgram();

// One run of the preview helper for one file. The file is opened here, only
// when it is a regular file, and given to the helper as its standard input.
// The helper starts under limits that it cannot lift (address space,
// processor time, no file it may write) in a process group of its own, and
// the group is ended at a wall-clock deadline, when the helper writes more
// than an answer can hold, when this object goes away, or when the program
// ends (the helper dies with it, and can start no process). Only an
// answer of the documented form from a helper that exits with status 0 is
// passed on; everything else counts as no readable picture. A helper that
// could not confine itself says why on its standard error, and that line is
// logged as a warning.
class TPreviewHelper {
 public:
  using TAnswer = std::function<void(QSize size, const QImage& picture)>;

  // The helper's work is bounded by its processor time (3 s), which a busy
  // machine does not stretch; the deadline only ends a helper that waits
  // without working, and leaves one that works on a busy machine the wall
  // time it needs for the same processor time.
  static constexpr int kDeadlineMs = 10000;

  // Starts the helper; onAnswer runs once, later, if it answers in time.
  // The process belongs to owner, which waits for it when destroyed.
  TPreviewHelper(QObject* owner, const QString& program, const QString& path, QSize bound,
                 TAnswer onAnswer);
  // Ends the helper without waiting for it.
  ~TPreviewHelper();

  // Whether the helper's process is still there.
  bool Running() const;

  TPreviewHelper(const TPreviewHelper&) = delete;
  TPreviewHelper& operator=(const TPreviewHelper&) = delete;

 private:
  void Collect();
  // Keeps the start of what the helper writes on standard error.
  void CollectReport();
  void Finished();
  // Ends the helper and every process of its group, without waiting.
  void End();

  QProcess* FProcess;
  QSize FBound;
  TAnswer FOnAnswer;
  QByteArray FReport;
  QTimer FDeadline;
};

}  // namespace ui
