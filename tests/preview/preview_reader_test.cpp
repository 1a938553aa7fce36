// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/preview_reader.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

#include "support/metafile_writer.h"

namespace preview {
namespace {

using testing::TEmfFields;
using testing::WriteEmf;

QByteArray Bytes(const std::vector<uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// A text record too short to hold its options is refused as well: the
// library would read them beyond it.
TEST(LibraryCanTakeEnhancedMetafile, RefusesTextGivenAsGlyphIndexesInEitherTextRecord) {
  const struct {
    const char* name;
    TEmfFields fields;
    bool taken;
  } cases[] = {
      {"characters", {.Text = u"Orbelin"}, true},
      {"glyph indexes", {.Text = u"Orbelin", .GlyphIndexes = true}, false},
      {"small text, characters", {.Text = u"Orbelin", .SmallTextOut = true}, true},
      {"small text, glyph indexes",
       {.Text = u"Orbelin", .GlyphIndexes = true, .SmallTextOut = true},
       false},
      {"a text record that ends where its options begin",
       {.Text = u"Orbelin", .TextRecordCutTo = 52},
       false},
      {"a small text record that ends where its options begin",
       {.Text = u"Orbelin", .SmallTextOut = true, .TextRecordCutTo = 20},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LibraryCanTakeEnhancedMetafile(Bytes(WriteEmf(c.fields))), c.taken);
  }
}

}  // namespace
}  // namespace preview
