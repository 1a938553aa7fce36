#include "picture/bmp_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <memory>
#include <new>
#include <vector>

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
constexpr uint64_t kMaxFileBytes = 2 * kMaxPictureBytes;

enum TCompression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Reads little-endian fields; a read past the end raises EReadError.
class TFieldReader {
 public:
  explicit TFieldReader(std::span<const uint8_t> bytes) : FBytes(bytes) {}

  size_t Position() const { return FPosition; }
  std::span<const uint8_t> Rest() const { return FBytes.subspan(FPosition); }

  void Skip(uint64_t count) {
    if (count > FBytes.size() - FPosition) throw EReadError();
    FPosition += count;
  }
  uint8_t U8() { return Take(1)[0]; }
  uint16_t U16() {
    const auto b = Take(2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
  }
  uint32_t U32() {
    const auto b = Take(4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }

 private:
  std::span<const uint8_t> Take(size_t count) {
    const size_t at = FPosition;
    Skip(count);
    return FBytes.subspan(at, count);
  }

  std::span<const uint8_t> FBytes;
  size_t FPosition = 0;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 8 bits.
class TChannel {
 public:
  explicit TChannel(uint32_t mask)
      : FMask(mask), FShift(mask ? std::countr_zero(mask) : 0), FMax(mask >> FShift) {
    const int width = std::bit_width(FMax);
    FReduce = width > 8 ? width - 8 : 0;
    const uint32_t top = FMax >> FReduce;
    for (uint32_t v = 0; v <= top && top > 0; ++v)
      FScale[v] = static_cast<uint8_t>((v * 255 + top / 2) / top);
  }

  uint32_t Of(uint32_t pixel) const { return FScale[((pixel & FMask) >> FShift) >> FReduce]; }

 private:
  uint32_t FMask;
  int FShift;
  uint32_t FMax;
  int FReduce = 0;
  std::array<uint8_t, 256> FScale{};
};

// What the headers say of the picture and its pixel data.
struct TLayout {
  int32_t Width = 0;
  int32_t Height = 0;  // rows, always positive
  bool TopDown = false;
  uint16_t BitCount = 0;
  uint32_t Compression = kRgb;
  uint32_t ImageSize = 0;
  uint32_t ColorsUsed = 0;
  bool CoreHeader = false;
  bool MasksFollowHeader = false;
  std::array<uint32_t, 3> Masks{};
  std::array<uint32_t, kMaxColors> Palette{};
};

// The pixels of the picture being made, addressed by file row (counted in
// the order the file stores them) and column.
class TCanvasRows {
 public:
  explicit TCanvasRows(const TLayout& layout)
      : FWidth(layout.Width), FHeight(layout.Height), FTopDown(layout.TopDown) {
    try {
      FPixels.assign(static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight), kBlack);
    } catch (const std::bad_alloc&) {
      throw EWin32Error(ENOMEM);
    }
  }

  int64_t Width() const { return FWidth; }
  int64_t Height() const { return FHeight; }
  uint32_t* Row(int64_t fileRow) {
    const int64_t y = FTopDown ? fileRow : FHeight - 1 - fileRow;
    return FPixels.data() + y * FWidth;
  }
  TBitmap Finish() {
    return TBitmap(static_cast<int32_t>(FWidth), static_cast<int32_t>(FHeight), std::move(FPixels));
  }

 private:
  int64_t FWidth;
  int64_t FHeight;
  bool FTopDown;
  std::vector<uint32_t> FPixels;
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

void ReadMasks(TFieldReader& reader, TLayout& layout) {
  for (uint32_t& mask : layout.Masks) mask = reader.U32();
}

// The masks of uncompressed 16- and 32-bit pixels: 5-5-5 and 8-8-8.
void SetDefaultMasks(TLayout& layout) {
  if (layout.BitCount == 16) layout.Masks = {0x7C00, 0x03E0, 0x001F};
  if (layout.BitCount == 32) layout.Masks = {0xFF0000, 0x00FF00, 0x0000FF};
}

uint64_t PictureBytes(const TLayout& layout) {
  return uint64_t{static_cast<uint32_t>(layout.Width)} * static_cast<uint32_t>(layout.Height) *
         sizeof(uint32_t);
}

// Reads the information header (the part after its size) or the core header.
TLayout ReadHeader(TFieldReader& reader) {
  const uint32_t headerSize = reader.U32();
  TLayout layout;
  uint16_t planes = 0;
  int64_t height = 0;
  if (headerSize == kCoreHeaderSize) {
    layout.CoreHeader = true;
    layout.Width = reader.U16();
    height = reader.U16();
    planes = reader.U16();
    layout.BitCount = reader.U16();
  } else if (headerSize >= kInfoHeaderSize) {
    layout.Width = static_cast<int32_t>(reader.U32());
    height = static_cast<int32_t>(reader.U32());
    planes = reader.U16();
    layout.BitCount = reader.U16();
    layout.Compression = reader.U32();
    layout.ImageSize = reader.U32();
    reader.Skip(8);  // pixels per metre
    layout.ColorsUsed = reader.U32();
    reader.Skip(4);  // colours important
    uint64_t rest = headerSize - kInfoHeaderSize;
    if (layout.Compression == kBitFields && headerSize >= kHeaderWithMasksSize) {
      ReadMasks(reader, layout);
      rest -= sizeof layout.Masks;
    }
    layout.MasksFollowHeader =
        layout.Compression == kBitFields && headerSize < kHeaderWithMasksSize;
    reader.Skip(rest);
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

void ReadColorTable(TFieldReader& reader, TLayout& layout) {
  const uint32_t count = layout.ColorsUsed      ? layout.ColorsUsed
                         : layout.BitCount <= 8 ? uint32_t{1} << layout.BitCount
                                                : 0;
  layout.Palette.fill(kBlack);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t blue = reader.U8();
    const uint32_t green = reader.U8();
    const uint32_t red = reader.U8();
    if (!layout.CoreHeader) reader.U8();
    layout.Palette[i] = Rgb(red, green, blue);
  }
}

uint64_t RowBytes(const TLayout& layout) {
  return (uint64_t{static_cast<uint32_t>(layout.Width)} * layout.BitCount + 31) / 32 * 4;
}

void DecodeRow(std::span<const uint8_t> row, int64_t width, const TLayout& layout,
               const std::array<TChannel, 3>& channels, uint32_t* out) {
  const int bits = layout.BitCount;
  const int64_t count = std::min<int64_t>(width, static_cast<int64_t>(row.size() * 8 / bits));
  const uint8_t* in = row.data();
  switch (bits) {
    case 1:
    case 4:
    case 8: {
      const int perByte = 8 / bits;
      const uint32_t indexMask = (1u << bits) - 1;
      for (int64_t x = 0; x < count; ++x) {
        const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
        out[x] = layout.Palette[(in[x / perByte] >> shift) & indexMask];
      }
      break;
    }
    case 16:
      for (int64_t x = 0; x < count; ++x) {
        const uint32_t p = in[2 * x] | in[2 * x + 1] << 8;
        out[x] = Rgb(channels[0].Of(p), channels[1].Of(p), channels[2].Of(p));
      }
      break;
    case 24:
      for (int64_t x = 0; x < count; ++x) out[x] = Rgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
      break;
    case 32:
      for (int64_t x = 0; x < count; ++x) {
        const uint32_t p = uint32_t{in[4 * x]} | uint32_t{in[4 * x + 1]} << 8 |
                           uint32_t{in[4 * x + 2]} << 16 | uint32_t{in[4 * x + 3]} << 24;
        out[x] = Rgb(channels[0].Of(p), channels[1].Of(p), channels[2].Of(p));
      }
      break;
  }
}

void DecodeUncompressed(std::span<const uint8_t> data, const TLayout& layout, TCanvasRows& rows) {
  const std::array<TChannel, 3> channels{TChannel(layout.Masks[0]), TChannel(layout.Masks[1]),
                                         TChannel(layout.Masks[2])};
  const uint64_t stride = RowBytes(layout);
  for (int64_t r = 0; r < rows.Height(); ++r) {
    const uint64_t start = static_cast<uint64_t>(r) * stride;
    if (start >= data.size()) break;
    const auto row = data.subspan(start, std::min<uint64_t>(stride, data.size() - start));
    DecodeRow(row, rows.Width(), layout, channels, rows.Row(r));
  }
}

// Run-length coded pixels: pairs of a count and a value, or a zero and an
// escape (end of line, end of picture, a move, or a run of literal pixels).
class TRleDecoder {
 public:
  TRleDecoder(std::span<const uint8_t> data, const TLayout& layout, TCanvasRows& rows)
      : FData(data), FLayout(layout), FRows(rows), FFourBits(layout.BitCount == 4) {}

  void Run() {
    while (FY < FRows.Height() && Has(2)) {
      const uint8_t count = Next();
      const uint8_t value = Next();
      if (count > 0) {
        for (int i = 0; i < count; ++i) Put(FFourBits ? Nibble(value, i) : value);
        continue;
      }
      if (value == 0) {
        FX = 0;
        ++FY;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        if (!Has(2)) return;
        FX += Next();
        FY += Next();
      } else {
        Literal(value);
      }
    }
  }

 private:
  bool Has(size_t count) const { return FData.size() - FAt >= count; }
  uint8_t Next() { return FData[FAt++]; }
  static uint8_t Nibble(uint8_t value, int i) { return i % 2 == 0 ? value >> 4 : value & 0x0F; }

  void Put(uint8_t index) {
    if (FX < FRows.Width()) FRows.Row(FY)[FX] = FLayout.Palette[index];
    ++FX;
  }

  // count literal pixels, their bytes padded to an even number.
  void Literal(uint8_t count) {
    const size_t bytes = FFourBits ? (count + 1) / 2 : count;
    const size_t available = std::min(bytes, FData.size() - FAt);
    const auto literal = FData.subspan(FAt, available);
    for (int i = 0; i < count && static_cast<size_t>(FFourBits ? i / 2 : i) < available; ++i) {
      Put(FFourBits ? Nibble(literal[i / 2], i) : literal[i]);
    }
    FAt += std::min(bytes + bytes % 2, FData.size() - FAt);
  }

  std::span<const uint8_t> FData;
  const TLayout& FLayout;
  TCanvasRows& FRows;
  bool FFourBits;
  size_t FAt = 0;
  int64_t FX = 0;
  int64_t FY = 0;
};

}  // namespace

TBitmap DecodeBmp(std::span<const uint8_t> bytes, uint64_t maxPictureBytes) {
  if (bytes.empty()) return TBitmap();
  TFieldReader reader(bytes);
  reader.Skip(kFileHeaderSize);
  if (TFieldReader(bytes).U16() != kFileType) throw EInvalidGraphic();
  TLayout layout = ReadHeader(reader);
  if (PictureBytes(layout) > maxPictureBytes) throw EWin32Error(ENOMEM);
  if (layout.Compression == kRgb) SetDefaultMasks(layout);
  if (layout.MasksFollowHeader) ReadMasks(reader, layout);
  ReadColorTable(reader, layout);
  const uint64_t length =
      layout.ImageSize ? layout.ImageSize : RowBytes(layout) * static_cast<uint32_t>(layout.Height);
  const auto rest = reader.Rest();
  const auto data = rest.first(std::min<uint64_t>(length, rest.size()));
  TCanvasRows rows(layout);
  if (layout.Compression == kRle8 || layout.Compression == kRle4) {
    TRleDecoder(data, layout, rows).Run();
  } else {
    DecodeUncompressed(data, layout, rows);
  }
  return rows.Finish();
}

namespace {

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

// At most the first kMaxFileBytes of the file: more than any picture within
// kMaxPictureBytes can use.
std::vector<uint8_t> ReadFileBytes(const TFileDescriptor& file, uint64_t size) {
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(std::min<uint64_t>(size, kMaxFileBytes));
  } catch (const std::bad_alloc&) {
    throw EWin32Error(ENOMEM);
  }
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t count = read(file.Get(), bytes.data() + got, bytes.size() - got);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw EReadError();
    if (count == 0) break;
    got += static_cast<size_t>(count);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

TBitmap ReadBmpFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw EFOpenError(path);
  const TFileDescriptor file(fd);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) throw EFOpenError(path);
  return DecodeBmp(ReadFileBytes(file, static_cast<uint64_t>(status.st_size)));
}

}  // namespace picture
