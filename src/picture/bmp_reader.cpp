// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/bmp_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "picture/errors.h"

namespace picture {
namespace {

constexpr uint16_t kFileType = 0x4D42;  // "BM"
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kHeaderWithMasksSize = 52;
constexpr uint32_t kMaxColors = 256;
constexpr uint32_t kBlack = 0xFF000000;
constexpr size_t kBufferSize = size_t{64} * 1024;

enum TCompression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Where the bytes of a bitmap come from.
class TByteSource {
 public:
  virtual ~TByteSource() = default;
  // Copies up to count bytes; fewer only at the end.
  virtual size_t Read(uint8_t* into, size_t count) = 0;
};

class TMemorySource : public TByteSource {
 public:
  explicit TMemorySource(std::span<const uint8_t> bytes) : FBytes(bytes) {}

  size_t Read(uint8_t* into, size_t count) override {
    const size_t taken = std::min(count, FBytes.size());
    std::copy_n(FBytes.begin(), taken, into);
    FBytes = FBytes.subspan(taken);
    return taken;
  }

 private:
  std::span<const uint8_t> FBytes;
};

class TFileSource : public TByteSource {
 public:
  explicit TFileSource(int fd) : FFd(fd) {}

  size_t Read(uint8_t* into, size_t count) override {
    size_t got = 0;
    while (got < count) {
      const ssize_t read = ::read(FFd, into + got, count - got);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) throw EReadError();
      if (read == 0) break;
      got += static_cast<size_t>(read);
    }
    return got;
  }

 private:
  int FFd;
};

// Reads a source through a buffer: the fields that must be there (a short
// read raises EReadError), and pixel data that may end early.
class TStream {
 public:
  explicit TStream(TByteSource& source) : FSource(source), FBuffer(kBufferSize) {}

  bool AtEnd() { return FBegin == FEnd && !Fill(); }

  uint8_t U8() {
    uint8_t byte = 0;
    if (!Next(byte)) throw EReadError();
    return byte;
  }
  uint16_t U16() { return static_cast<uint16_t>(U8() | U8() << 8); }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | uint32_t{U16()} << 16;
  }
  void Skip(uint64_t count) {
    for (; count > 0; --count) U8();
  }

  // From here on, at most count more bytes can be read.
  void Limit(uint64_t count) { FLeft = count; }

  bool Next(uint8_t& byte) {
    if (FLeft == 0 || (FBegin == FEnd && !Fill())) return false;
    --FLeft;
    byte = FBuffer[FBegin++];
    return true;
  }

  // Copies up to count bytes; fewer only at the end or the limit.
  size_t Some(uint8_t* into, size_t count) {
    count = static_cast<size_t>(std::min<uint64_t>(count, FLeft));
    const size_t buffered = std::min(count, FEnd - FBegin);
    std::copy_n(FBuffer.data() + FBegin, buffered, into);
    FBegin += buffered;
    size_t got = buffered;
    if (got < count) got += FSource.Read(into + got, count - got);
    FLeft -= got;
    return got;
  }

 private:
  bool Fill() {
    FBegin = 0;
    FEnd = FSource.Read(FBuffer.data(), FBuffer.size());
    return FEnd > 0;
  }

  TByteSource& FSource;
  std::vector<uint8_t> FBuffer;
  size_t FBegin = 0;
  size_t FEnd = 0;
  uint64_t FLeft = UINT64_MAX;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class TChannel {
 public:
  explicit TChannel(uint32_t mask)
      : FMask(mask), FShift(mask ? std::countr_zero(mask) : 0), FMax(mask >> FShift) {
    const int width = static_cast<int>(std::bit_width(FMax));
    FReduce = width > 8 ? width - 8 : 0;
    const uint32_t top = FMax >> FReduce;
    for (uint32_t v = 0; v <= top && top > 0; ++v) {
      FScale[v] = static_cast<uint8_t>((v * 255 + top / 2) / top);
    }
  }

  uint32_t Of(uint32_t pixel) const { return FScale[((pixel & FMask) >> FShift) >> FReduce]; }
  // An 8-bit channel needs no scaling: its byte is its value.
  bool IsByte() const { return FMax == 0xFF; }
  int Shift() const { return FShift; }

 private:
  uint32_t FMask;
  int FShift;
  uint32_t FMax;
  int FReduce = 0;
  std::array<uint8_t, 256> FScale{};
};

// What the headers say of the picture and its pixel data, read whole before
// any pixel is.
struct TLayout {
  int32_t Width = 0;
  int32_t Height = 0;  // rows, always positive
  bool TopDown = false;
  uint16_t BitCount = 0;
  uint32_t Compression = kRgb;
  uint32_t ImageSize = 0;
  uint32_t ColorsUsed = 0;
  bool CoreHeader = false;
  std::array<uint32_t, 3> Masks{};
  uint32_t ColorCount = 0;
  TPalette Palette{};
  // How many bytes of pixel data there are to read.
  uint64_t DataBytes = 0;
};

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return kBlack | r << 16 | g << 8 | b; }

bool IsKnownFormat(const TLayout& layout) {
  switch (layout.Compression) {
    case kRgb:
      return layout.BitCount == 1 || layout.BitCount == 4 || layout.BitCount == 8 ||
             layout.BitCount == 16 || layout.BitCount == 24 || layout.BitCount == 32;
    case kRle8:
      return layout.BitCount == 8 && !layout.TopDown;
    case kRle4:
      return layout.BitCount == 4 && !layout.TopDown;
    case kBitFields:
      return layout.BitCount == 16 || layout.BitCount == 32;
    default:
      return false;
  }
}

void ReadMasks(TStream& stream, TLayout& layout) {
  for (uint32_t& mask : layout.Masks) mask = stream.U32();
}

// The masks of uncompressed 16- and 32-bit pixels: 5-5-5 and 8-8-8.
void SetDefaultMasks(TLayout& layout) {
  if (layout.BitCount == 16) layout.Masks = {0x7C00, 0x03E0, 0x001F};
  if (layout.BitCount == 32) layout.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
}

// Reads the rest of the information header, or of the OS/2 core header,
// whose size has been read; the masks only where they lie inside it.
TLayout ReadHeader(TStream& stream, uint32_t headerSize) {
  TLayout layout;
  uint16_t planes = 0;
  int64_t height = 0;
  if (headerSize == kCoreHeaderSize) {
    layout.CoreHeader = true;
    layout.Width = stream.U16();
    height = stream.U16();
    planes = stream.U16();
    layout.BitCount = stream.U16();
  } else if (headerSize >= kInfoHeaderSize) {
    layout.Width = static_cast<int32_t>(stream.U32());
    height = static_cast<int32_t>(stream.U32());
    planes = stream.U16();
    layout.BitCount = stream.U16();
    layout.Compression = stream.U32();
    layout.ImageSize = stream.U32();
    stream.Skip(8);  // pixels per metre
    layout.ColorsUsed = stream.U32();
    stream.Skip(4);  // colours important
    const bool masksInside = headerSize >= kHeaderWithMasksSize;
    if (layout.Compression == kBitFields && masksInside) ReadMasks(stream, layout);
    stream.Skip(headerSize - kInfoHeaderSize -
                (layout.Compression == kBitFields && masksInside ? sizeof layout.Masks : 0));
  } else {
    throw EInvalidGraphic();
  }
  layout.TopDown = height < 0;
  if (planes != 1 || layout.Width <= 0 || height == 0 || height == INT32_MIN ||
      layout.ColorsUsed > kMaxColors || !IsKnownFormat(layout)) {
    throw EInvalidGraphic();
  }
  layout.Height = static_cast<int32_t>(layout.TopDown ? -height : height);
  return layout;
}

void ReadColorTable(TStream& stream, TLayout& layout) {
  layout.ColorCount = layout.ColorsUsed      ? layout.ColorsUsed
                      : layout.BitCount <= 8 ? uint32_t{1} << layout.BitCount
                                             : 0;
  // The entries past the colours used are black: an index that points past
  // the colour table shows black, and the first such entry is the black of
  // the pixels that the file does not supply (BlackIndex).
  layout.Palette.fill(kBlack);
  for (uint32_t i = 0; i < layout.ColorCount; ++i) {
    const uint32_t blue = stream.U8();
    const uint32_t green = stream.U8();
    const uint32_t red = stream.U8();
    if (!layout.CoreHeader) stream.U8();
    layout.Palette[i] = Rgb(red, green, blue);
  }
}

uint64_t PictureBytes(const TLayout& layout) {
  return uint64_t{static_cast<uint32_t>(layout.Width)} * static_cast<uint32_t>(layout.Height) *
         sizeof(uint32_t);
}

uint64_t RowBytes(const TLayout& layout) {
  return (uint64_t{static_cast<uint32_t>(layout.Width)} * layout.BitCount + 31) / 32 * 4;
}

// A palette index that shows black, for the pixels that the file does not
// supply; none when all 256 entries are colours other than black.
std::optional<uint8_t> BlackIndex(const TLayout& layout) {
  if (layout.ColorCount < kMaxColors) return static_cast<uint8_t>(layout.ColorCount);
  const auto black = std::find(layout.Palette.begin(), layout.Palette.end(), kBlack);
  if (black == layout.Palette.end()) return std::nullopt;
  return static_cast<uint8_t>(black - layout.Palette.begin());
}

// The picture being made: pixels of type TPixel (palette indexes or
// colours), every one black until the file supplies it, addressed by file
// row (in the order the file stores rows) and column.
template <typename TPixel>
class TPixelRows {
 public:
  TPixelRows(const TLayout& layout, TPixel black)
      : FWidth(layout.Width), FHeight(layout.Height), FTopDown(layout.TopDown) {
    try {
      FPixels.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), black);
    } catch (const std::bad_alloc&) {
      throw EWin32Error(ENOMEM);
    }
  }

  int64_t Width() const { return FWidth; }
  int64_t Height() const { return FHeight; }
  TPixel* Row(int64_t fileRow) {
    const int64_t y = FTopDown ? fileRow : FHeight - 1 - fileRow;
    return FPixels.data() + y * FWidth;
  }
  std::vector<TPixel> Take() { return std::move(FPixels); }

 private:
  int64_t FWidth;
  int64_t FHeight;
  bool FTopDown;
  std::vector<TPixel> FPixels;
};

// A palette index as a pixel of either kind.
struct TIndexPixel {
  uint8_t operator()(uint8_t index) const { return index; }
};
struct TColorPixel {
  const TPalette& Palette;
  uint32_t operator()(uint8_t index) const { return Palette[index]; }
};

template <typename TPixel, typename TPixelOf>
void DecodeIndexedRow(const uint8_t* in, int64_t count, int bits, TPixelOf pixelOf, TPixel* out) {
  if (bits == 8) {
    for (int64_t x = 0; x < count; ++x) out[x] = pixelOf(in[x]);
    return;
  }
  const int perByte = 8 / bits;
  const uint8_t mask = static_cast<uint8_t>((1u << bits) - 1);
  for (int64_t x = 0; x < count; ++x) {
    const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
    out[x] = pixelOf(static_cast<uint8_t>(in[x / perByte] >> shift & mask));
  }
}

uint32_t Load32(const uint8_t* in) {
  return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

// 16-, 24- and 32-bit pixels into colours.
class TDirectRow {
 public:
  explicit TDirectRow(const TLayout& layout)
      : FBits(layout.BitCount),
        FChannels{TChannel(layout.Masks[0]), TChannel(layout.Masks[1]), TChannel(layout.Masks[2])},
        FBytes(FChannels[0].IsByte() && FChannels[1].IsByte() && FChannels[2].IsByte()) {}

  void operator()(const uint8_t* in, int64_t count, uint32_t* out) const {
    if (FBits == 24) {
      for (int64_t x = 0; x < count; ++x) out[x] = Rgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
    } else if (FBits == 32 && FBytes) {
      const int red = FChannels[0].Shift(), green = FChannels[1].Shift(),
                blue = FChannels[2].Shift();
      for (int64_t x = 0; x < count; ++x) {
        const uint32_t p = Load32(in + 4 * x);
        out[x] = Rgb(p >> red & 0xFF, p >> green & 0xFF, p >> blue & 0xFF);
      }
    } else {
      const int step = FBits / 8;
      for (int64_t x = 0; x < count; ++x) {
        const uint32_t p =
            step == 2 ? uint32_t{in[2 * x]} | uint32_t{in[2 * x + 1]} << 8 : Load32(in + 4 * x);
        out[x] = Rgb(FChannels[0].Of(p), FChannels[1].Of(p), FChannels[2].Of(p));
      }
    }
  }

 private:
  int FBits;
  std::array<TChannel, 3> FChannels;
  bool FBytes;
};

// Reads the rows one by one; a row cut short gives the pixels it holds
// whole, and the rows after it stay black.
template <typename TPixel, typename TDecodeRow>
void DecodeRows(TStream& stream, const TLayout& layout, TPixelRows<TPixel>& rows,
                TDecodeRow decodeRow) {
  // A row takes no more bytes than the picture's pixels, which ReadLayout has
  // bounded, so this allocation is bounded too.
  std::vector<uint8_t> row;
  try {
    row.resize(RowBytes(layout));
  } catch (const std::bad_alloc&) {
    throw EWin32Error(ENOMEM);
  }
  for (int64_t r = 0; r < rows.Height(); ++r) {
    const size_t got = stream.Some(row.data(), row.size());
    const int64_t whole =
        std::min<int64_t>(rows.Width(), static_cast<int64_t>(got * 8 / layout.BitCount));
    decodeRow(row.data(), whole, rows.Row(r));
    if (got < row.size()) return;
  }
}

// What follows a zero count in run-length coded pixels; any other value is
// the count of a run of literal pixels.
enum TRleEscape : uint8_t { kEndOfLine = 0, kEndOfPicture = 1, kMove = 2 };

// Run-length coded pixels: pairs of a count and a value, or a zero and an
// escape. Pixels beyond the end of a row are left out.
template <typename TPixel, typename TPixelOf>
class TRleDecoder {
 public:
  TRleDecoder(TStream& stream, bool fourBits, TPixelOf pixelOf, TPixelRows<TPixel>& rows)
      : FStream(stream), FFourBits(fourBits), FPixelOf(pixelOf), FRows(rows) {}

  void Run() {
    uint8_t count = 0;
    uint8_t value = 0;
    while (FY < FRows.Height() && FStream.Next(count) && FStream.Next(value)) {
      if (count > 0) {
        Repeat(count, value);
      } else if (value == kEndOfLine) {
        FX = 0;
        ++FY;
      } else if (value == kMove) {
        uint8_t dx = 0;
        uint8_t dy = 0;
        if (!FStream.Next(dx) || !FStream.Next(dy)) return;
        FX += dx;
        FY += dy;
      } else if (value == kEndOfPicture || !Literal(value)) {
        return;  // the end, or literal pixels that the data cuts short
      }
    }
  }

 private:
  static uint8_t Nibble(uint8_t value, int64_t i) { return i % 2 == 0 ? value >> 4 : value & 0x0F; }

  // How many of count pixels from the current position land in the row.
  int64_t Visible(int64_t count) const { return std::clamp<int64_t>(FRows.Width() - FX, 0, count); }

  // Where the pixels from the current position go; only called while the
  // position lies inside the row, so that no pointer past it is formed.
  TPixel* Out() { return FRows.Row(FY) + FX; }

  void Repeat(uint8_t count, uint8_t value) {
    const int64_t visible = Visible(count);
    if (visible == 0) {
      FX += count;
      return;
    }
    TPixel* out = Out();
    if (FFourBits) {
      for (int64_t i = 0; i < visible; ++i) out[i] = FPixelOf(Nibble(value, i));
    } else {
      std::fill_n(out, visible, FPixelOf(value));
    }
    FX += count;
  }

  // count literal pixels, their bytes padded to an even number; false when
  // the data ends inside them.
  bool Literal(uint8_t count) {
    const size_t bytes = FFourBits ? (count + 1) / 2 : count;
    std::array<uint8_t, 256> in{};
    const size_t got = FStream.Some(in.data(), bytes + bytes % 2);
    const int64_t supplied = std::min<int64_t>(count, FFourBits ? 2 * got : got);
    const int64_t visible = Visible(supplied);
    for (int64_t i = 0; i < visible; ++i) {
      Out()[i] = FPixelOf(FFourBits ? Nibble(in[i / 2], i) : in[i]);
    }
    FX += count;
    return got == bytes + bytes % 2;
  }

  TStream& FStream;
  bool FFourBits;
  TPixelOf FPixelOf;
  TPixelRows<TPixel>& FRows;
  int64_t FX = 0;
  int64_t FY = 0;
};

// The indexes of a picture of 8 bits or fewer, decoded by decode(pixelOf,
// rows). The picture keeps its palette and indexes, unless the palette has
// no room for the black of missing pixels.
template <typename TDecode>
TBitmap DecodeIndexed(const TLayout& layout, TDecode decode) {
  if (const std::optional<uint8_t> black = BlackIndex(layout)) {
    TPixelRows<uint8_t> rows(layout, *black);
    decode(TIndexPixel(), rows);
    return TBitmap(layout.Width, layout.Height, rows.Take(), layout.Palette);
  }
  TPixelRows<uint32_t> rows(layout, kBlack);
  decode(TColorPixel{layout.Palette}, rows);
  return TBitmap(layout.Width, layout.Height, rows.Take());
}

TBitmap DecodeDirect(TStream& stream, const TLayout& layout) {
  TPixelRows<uint32_t> rows(layout, kBlack);
  DecodeRows(stream, layout, rows, TDirectRow(layout));
  return TBitmap(layout.Width, layout.Height, rows.Take());
}

// The second stage: the row decoder for the picture's compression.
TBitmap DecodePixels(TStream& stream, const TLayout& layout) {
  switch (layout.Compression) {
    case kRle8:
    case kRle4:
      return DecodeIndexed(layout, [&](auto pixelOf, auto& rows) {
        TRleDecoder(stream, layout.Compression == kRle4, pixelOf, rows).Run();
      });
    case kBitFields:
      return DecodeDirect(stream, layout);
    default:
      if (layout.BitCount > 8) return DecodeDirect(stream, layout);
      return DecodeIndexed(layout, [&](auto pixelOf, auto& rows) {
        DecodeRows(stream, layout, rows, [&](const uint8_t* in, int64_t count, auto* out) {
          DecodeIndexedRow(in, count, layout.BitCount, pixelOf, out);
        });
      });
  }
}

// The first stage: the file header, the information header, the masks, the
// colour table and the pixel data's length, read into one description.
TLayout ReadLayout(TStream& stream, uint64_t maxPictureBytes) {
  // The whole file header is read before its type is looked at, as the
  // system reads it: a file of 1 to 13 bytes is a read error, whatever its
  // first two bytes are.
  const uint16_t type = stream.U16();
  stream.Skip(kFileHeaderSize - 2);
  if (type != kFileType) throw EInvalidGraphic();
  const uint32_t headerSize = stream.U32();
  TLayout layout = ReadHeader(stream, headerSize);
  if (PictureBytes(layout) > maxPictureBytes) throw EWin32Error(ENOMEM);
  if (layout.Compression == kRgb) SetDefaultMasks(layout);
  if (layout.Compression == kBitFields && headerSize < kHeaderWithMasksSize) {
    ReadMasks(stream, layout);
  }
  ReadColorTable(stream, layout);
  layout.DataBytes =
      layout.ImageSize ? layout.ImageSize : RowBytes(layout) * static_cast<uint32_t>(layout.Height);
  return layout;
}

TBitmap Decode(TByteSource& source, uint64_t maxPictureBytes) {
  TStream stream(source);
  if (stream.AtEnd()) return TBitmap();
  const TLayout layout = ReadLayout(stream, maxPictureBytes);
  stream.Limit(layout.DataBytes);
  return DecodePixels(stream, layout);
}

bool IsRegularFile(int fd) {
  struct stat status = {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Closes the file when the reading ends, however it ends.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() { close(FFd); }
  int Get() const { return FFd; }

 private:
  int FFd;
};

}  // namespace

TBitmap DecodeBmp(std::span<const uint8_t> bytes, uint64_t maxPictureBytes) {
  TMemorySource source(bytes);
  return Decode(source, maxPictureBytes);
}

int OpenRegularFile(const std::string& path) {
  // Only a regular file has an end: a FIFO or a device could block the
  // reading or stream without end, and opening a FIFO without O_NONBLOCK
  // would wait for a writer before the check could refuse it.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 || IsRegularFile(fd)) return fd;
  close(fd);
  return -1;
}

TBitmap ReadBmpFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) throw EFOpenError(path);
  const TFileDescriptor file(fd);
  TFileSource source(file.Get());
  return Decode(source, kMaxPictureBytes);
}

TBitmap ReadBmpDescriptor(int fd) {
  if (!IsRegularFile(fd)) throw EReadError();
  TFileSource source(fd);
  return Decode(source, kMaxPictureBytes);
}

}  // namespace picture
