// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/picture_preview.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "support/bmp_writer.h"
#include "ui/modal.h"
#include "ui/picture_dialog.h"
#include "ui/preview_helper.h"

namespace ui {
namespace {

// Tests the picture preview with a substitute helper program in place of the real one, mostly on
// how helper processes start, fail and end. ShowFile starts a reading that finishes while the
// event loop runs, so the tests poll with qWaitFor instead of looking at once. Whether a helper
// lives is judged from outside, by finding the processes in /proc that have the picture file as
// standard input, which ties the tests to Linux. Helpers that must be told apart therefore need
// different files.
const QString kSubstitute = SUBSTITUTE_PREVIEW_HELPER;

// A picture file whose content tells the substitute helper how to behave.
QString FileThatMakesTheHelper(const std::string& behaviour) {
  // For "hang" the file holds just those four bytes, with no terminating zero, and the behaviour
  // is also part of its name.
  return QString::fromStdString(picture::testing::WriteTempFile(
      "preview-" + behaviour + ".bmp", std::vector<uint8_t>(behaviour.begin(), behaviour.end())));
}

// The live processes that read the file as their standard input: the
// helpers given it, and any process they started.
std::vector<pid_t> Readers(const QString& file) {
  // The entry fd/0 is a symbolic link to the open file, so both sides are compared as resolved
  // paths. The file must exist: otherwise its resolved path is empty and equals that of every
  // process whose link cannot be read.
  const QString wanted = QFileInfo(file).canonicalFilePath();
  std::vector<pid_t> readers;
  for (const QString& pid : QDir("/proc").entryList({"[0-9]*"}, QDir::Dirs)) {
    if (QFileInfo("/proc/" + pid + "/fd/0").canonicalFilePath() == wanted) {
      readers.push_back(pid.toInt());
    }
  }
  return readers;
}

int ProcessesReading(const QString& file) { return static_cast<int>(Readers(file).size()); }

// How long a helper may take to start or to be gone after its end, on a
// machine busy with other tests.
constexpr int kGraceMs = 5000;

TEST(TPicturePreview, AHelperThatMisbehavesLeavesNoPictureAndIsEnded) {
  const struct {
    const char* behaviour;
    // False for helpers that hold on until the deadline, true for those that must be over sooner.
    bool endsBeforeTheDeadline;
  } cases[] = {
      {"hang", false},
      {"a child left hanging", false},
      {"crash", true},
      {"allocate", true},
      {"garbage", true},
      {"malformed", true},
      {"bytes after the answer", true},
  };
  // One preview serves all the cases, so anything a failed helper left behind would show in the
  // next case.
  TPicturePreview preview(nullptr, kSubstitute);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    const QString file = FileThatMakesTheHelper(c.behaviour);
    QElapsedTimer clock;
    clock.start();
    preview.ShowFile(file);
    EXPECT_TRUE(preview.Reading());
    EXPECT_EQ(preview.Caption(), "Picture:");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.Reading(); },
                                TPreviewHelper::kDeadlineMs + kGraceMs));
    if (c.endsBeforeTheDeadline) {
      EXPECT_LT(clock.elapsed(), TPreviewHelper::kDeadlineMs) << "its limits end it";
    }
    EXPECT_EQ(preview.Caption(), "Picture:");
    EXPECT_FALSE(preview.CanOpen());
    // A child that inherited the standard input counts as a reader too, so ending the helper alone
    // is not enough when it has left one hanging.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessesReading(file) == 0; }, kGraceMs));
  }
}

TEST(TPicturePreview, AHelperEndsWithTheProgramThatStartedIt) {
  const QString file = FileThatMakesTheHelper("hang");
  QProcess program;
  program.start(PREVIEW_OWNER, {kSubstitute, file});
  ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessesReading(file) == 1; }, kGraceMs))
      << "the helper reads";
  // SIGKILL gives the program no chance to run destructors or handlers, so the helper has to go
  // without any help from it.
  kill(static_cast<pid_t>(program.processId()), SIGKILL);
  const bool ended = QTest::qWaitFor([&] { return ProcessesReading(file) == 0; }, kGraceMs);
  // Kills survivors before the verdict, so that a failure here leaves no reader of the same file
  // to upset the counts in other tests.
  for (const pid_t left : Readers(file)) kill(left, SIGKILL);
  EXPECT_TRUE(ended);
}

TEST(TPicturePreview, ANewerSelectionEndsTheOlderHelperAndOnlyItsAnswerShows) {
  TPicturePreview preview(nullptr, kSubstitute);
  const QString slow = FileThatMakesTheHelper("slow-answer");
  const QString hang = FileThatMakesTheHelper("hang");
  preview.ShowFile(slow);
  // Waits until the slow helper really runs, or the next selection might have no live process to
  // end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ProcessesReading(slow) == 1; }, kGraceMs));
  preview.ShowFile(hang);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessesReading(slow) == 0; }, kGraceMs));
  QTest::qWait(1500);  // longer than the slow helper would have taken
  EXPECT_EQ(preview.Caption(), "Picture:");

  preview.ShowFile(FileThatMakesTheHelper("answer"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return preview.Caption() == " (7x5)"; }, kGraceMs));
  EXPECT_TRUE(preview.CanOpen());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessesReading(hang) == 0; }, kGraceMs));
}

TEST(TPicturePreview, OpensTheModalPreviewWindowThatEscCloses) {
  TPicturePreview preview(nullptr, kSubstitute);
  preview.ShowFile(FileThatMakesTheHelper("answer"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview.CanOpen(); }, kGraceMs));
  QString title;
  QSize size;
  testsupport::WhenModalShows([&](QWidget* window) {
    title = window->windowTitle();
    size = window->size();
    QTest::keyClick(window, Qt::Key_Escape);
  });
  preview.OpenPreviewWindow();
  EXPECT_EQ(title, "Preview");
  EXPECT_GE(size.width(), 320) << "wide enough for its title, though the picture is 2 x 1";
}

TEST(TOpenPictureDialog, AnswersKeysWhileAHelperHangsAndLeavesNoHelperBehind) {
  TOpenPictureDialog dialog;
  dialog.PreviewHelper = kSubstitute;
  const QString hang = FileThatMakesTheHelper("hang");
  bool helperRan = false;
  QElapsedTimer sinceEscape;
  testsupport::WhenModalShows([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    // While its folder loads, the dialog may select an entry of its own and
    // so replace the helper for this file; the file is selected again then.
    QElapsedTimer sinceSelected;
    helperRan = QTest::qWaitFor(
        [&] {
          if (ProcessesReading(hang) == 1) return true;
          if (!sinceSelected.isValid() || sinceSelected.elapsed() > 500) {
            // Emits the signal by hand, as if the user had selected the file. Repeating it at most
            // about every 500 ms gives a new helper time to start before it is replaced.
            emit files->currentChanged(hang);
            sinceSelected.start();
          }
          return false;
        },
        kGraceMs);
    // The clock is read after Execute returns, so it covers the closing of the dialog and any wait
    // for the helper in it.
    sinceEscape.start();
    QTest::keyClick(files, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(helperRan);
  EXPECT_LT(sinceEscape.elapsed(), TPreviewHelper::kDeadlineMs) << "Escape waits for no helper";
  // The dialog object is still alive here, so the helper must end with the run, not with the
  // destructor.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessesReading(hang) == 0; }, kGraceMs));
}

}  // namespace
}  // namespace ui
