// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/errors.h"

#include <gtest/gtest.h>

namespace picture {
namespace {

// Checks how ShownText ends a message: a full stop is added where the last byte lies above '.' in
// the character table, and not otherwise.
TEST(ShownText, AppendsAFullStopAfterCharactersAboveIt) {
  const struct {
    const char* message;
    const char* text;
  } cases[] = {
      {"Stream read error", "Stream read error."},
      {"Cannot open file /tmp/a b.bmp", "Cannot open file /tmp/a b.bmp."},
      {"Ends in a stop.", "Ends in a stop."},
      {"Ends in a bracket)", "Ends in a bracket)"},
      {"Ends in a bang!", "Ends in a bang!"},
      {"Ends in a slash/", "Ends in a slash/."},
      {"Ends in a digit 7", "Ends in a digit 7."},
      {"Ends in an accented letter é", "Ends in an accented letter é."},
      {"", ""},
  };
  // '/' is just above the stop, ')' and '!' are below it, and an empty message stays empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(ShownText(c.message), c.text);
  }
}

}  // namespace
}  // namespace picture
