// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/preview_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/metafile_writer.h"

namespace preview {
namespace {

using testing::TEmfFields;
using testing::WriteEmf;
using testing::WriteWmf;

// Checks that an enhanced metafile is turned down when its text is stored as glyph indexes and
// accepted when it is stored as characters. Each case is built in memory by WriteEmf and handed
// over as a QByteArray.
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

// Writes bytes, then zeros a mebibyte at a time, the given number of them or
// for as long as the other end reads: a file that never ends, and states no
// size, as a file system's virtual file can.
void WriteThenZeros(int socket, const std::vector<uint8_t>& bytes, int mebibytes) {
  send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  const std::vector<char> zeros(size_t{1} << 20);
  for (int i = 0; i != mebibytes; ++i) {
    if (send(socket, zeros.data(), zeros.size(), MSG_NOSIGNAL) < 0) break;
  }
}

// The bytes of a metafile are counted as they are read: past 64 MiB it is
// refused, though a readable metafile begins it and it never ends.
TEST(ReadPreview, RefusesAMetafileWithoutEndPastItsFirst64MiB) {
  const struct {
    const char* name;
    int zeros;  // MiB after the metafile; -1: without end
    bool readable;
  } cases[] = {{"a mebibyte after it", 1, true}, {"no end after it", -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    std::thread writer([&] {
      WriteThenZeros(ends[1], WriteWmf({}), c.zeros);
      shutdown(ends[1], SHUT_WR);
    });
    const TPreview preview = ReadPreview(ends[0], "wmf", QSize(800, 600));
    close(ends[0]);
    writer.join();
    close(ends[1]);
    EXPECT_EQ(!preview.Picture.isNull(), c.readable);
  }
}

}  // namespace
}  // namespace preview
