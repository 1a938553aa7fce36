// SPDX-License-Identifier: GPL-2.0-or-later
#include "picture/errors.h"

#include <cstring>
#include <string>

namespace picture {

// Builds each error's message when it is constructed; ShownText later punctuates a copy for
// display.
EFOpenError::EFOpenError(const std::string& path) : Exception("Cannot open file " + path) {}

EReadError::EReadError() : Exception("Stream read error") {}

EInvalidGraphic::EInvalidGraphic() : Exception("Bitmap image is not valid") {}

EWin32Error::EWin32Error(int code)
    : Exception("Win32 Error.  Code: " + std::to_string(code) + ".\n" + std::strerror(code)) {}

std::string ShownText(const std::string& message) {
  // Without the cast, a UTF-8 letter's last byte could be negative and get no full stop; "!" and
  // ")" sort below "." and get none.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + '.';
  return message;
}

}  // namespace picture
