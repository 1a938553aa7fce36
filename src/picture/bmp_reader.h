// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "picture/bitmap.h"

namespace picture {

// The largest picture the reader makes: its pixels take at most 1 GiB. A
// larger one gets the error of a picture the system cannot make.
inline constexpr uint64_t kMaxPictureBytes = uint64_t{1} << 30;

// Decodes the bytes of a Windows bitmap file by their content alone. No bytes
// give an empty picture; pixel data cut short leaves the missing pixels
// black. A picture whose pixels would take more than maxPictureBytes is not
// made. Raises EReadError, EInvalidGraphic or EWin32Error.
TBitmap DecodeBmp(std::span<const uint8_t> bytes, uint64_t maxPictureBytes = kMaxPictureBytes);

// Opens the file read-only without waiting for a writer, as a FIFO would make
// it wait, and keeps it only when it is a regular file, which has an end:
// the descriptor, which the caller closes, or -1.
int OpenRegularFile(const std::string& path);

// Reads the file, read-only and closed again before it returns, and decodes
// it. Raises EFOpenError when it cannot be opened or is no regular file,
// EReadError when reading it fails, and what DecodeBmp raises.
TBitmap ReadBmpFile(const std::string& path);

// Decodes the regular file open for reading on fd, from where its offset
// stands; the descriptor stays open. Raises EReadError when it is no regular
// file or reading it fails, and what DecodeBmp raises.
TBitmap ReadBmpDescriptor(int fd);

}  // namespace picture
