// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "e2e/processes.h"
#include "e2e/session.h"
#include "e2e/session_case.h"

namespace e2e {
namespace {

using OpenPicture = SessionCase;

// From "Alfa:" the keys go past "Béta:" to the button, which a space
// presses: Qt's file dialog shows with the keyboard's focus, Escape cancels
// it, and the window shows its view as before.
TEST_P(OpenPicture, OpensQtsDialogWithTheKeyboardsFocusAndEscapeCancelsIt) {
  StartShowingTheStartView();
  if (HasFatalFailure()) return;
  const QImage before = FSession->Screen();
  ASSERT_FALSE(before.isNull()) << "no picture of the screen";
  for (TKey key : {TKey::Tab, TKey::Tab, TKey::Space}) FSession->Key(key);
  ASSERT_TRUE(WaitFor([&] { return FSession->ShowsFocused("Open", before); }))
      << "no dialog with the keyboard's focus";
  FSession->Key(TKey::Escape);
  EXPECT_TRUE(WaitFor([&] { return !FSession->HasWindow("Open"); })) << "the dialog stayed";
  EXPECT_TRUE(Shows(0, FSession->StartRadius())) << "the start view, as before";
}

// A desktop whose sessions cannot is left out.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OpenPicture);
INSTANTIATE_TEST_SUITE_P(Sessions, OpenPicture,
                         testing::ValuesIn(SessionsThatCan({&TCapabilities::Keys})), NameOf);

}  // namespace
}  // namespace e2e
