// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

// An X server of the test's own (Xvfb, no TCP), with one screen of the given
// size and depth ("1280x1024x24"); ended with the object.
class TXServer {
 public:
  explicit TXServer(const std::string& screen);
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;
  ~TXServer();

  // ":N"; empty when the server did not start.
  const std::string& Name() const { return FName; }

  // The screen's pixels in the rectangle, 0xFFRRGGBB words row by row; empty
  // when they cannot be read.
  std::vector<uint32_t> Pixels(int x, int y, int width, int height) const;

 private:
  pid_t FServer = -1;
  std::string FName;
  _XDisplay* FDisplay = nullptr;
};

}  // namespace e2e
