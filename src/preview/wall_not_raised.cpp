// SPDX-License-Identifier: GPL-2.0-or-later
#include "preview/wall_not_raised.h"

#include <string.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace confine {
namespace {

// "EPERM", or the number where the C library has no name for it.
std::string ErrorName(int error) {
  const char* name = strerrorname_np(error);
  return name ? name : std::to_string(error);
}

std::string Message(const char* call, const char* subject, int error) {
  std::string message = call;
  if (subject) message.append(" ").append(subject);
  return message + ": " + ErrorName(error);
}

}  // namespace

TWallNotRaised::TWallNotRaised(const char* call, const char* subject, int error)
    : std::runtime_error(Message(call, subject, error)) {}

void Fail(const char* call, const char* subject) { throw TWallNotRaised(call, subject, errno); }

}  // namespace confine
