// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace picture {

// The base of every error that reading a picture raises; its message is the
// one the error box shows.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file cannot be opened.
class EFOpenError : public Exception {
 public:
  explicit EFOpenError(const std::string& path);
};

// The file ends before a part that must be there.
class EReadError : public Exception {
 public:
  EReadError();
};

// The file is no bitmap this reader knows.
class EInvalidGraphic : public Exception {
 public:
  EInvalidGraphic();
};

// The system cannot make the picture; code is the system's error number.
class EWin32Error : public Exception {
 public:
  explicit EWin32Error(int code);
};

// The text that shows an error's message: a full stop is appended when the
// message is not empty and its last character's code is above that of ".".
std::string ShownText(const std::string& message);

}  // namespace picture
