// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for the preview helper in the dialog's tests. It does what the
// text of the selected file, its standard input, says: misbehaves in
// one of the ways a helper reading a hostile file could, or answers slowly.

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

void Hang() {
  for (;;) pause();
}

// Takes address space without end; only its first page of each block is
// touched, so that the limit, not the machine's memory, is what stops it.
void AllocateWithoutEnd() {
  constexpr size_t kBlock = size_t{64} << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  for (;;) {
    blocks.emplace_back(new char[kBlock]);
    blocks.back()[0] = 1;
  }
}

// What a taken-over decoder could write on standard error before it exits
// as a helper that could not confine itself does: a megabyte of one line,
// with a terminal's escapes.
int ReportAtLength() {
  const std::string line = std::string(size_t{1} << 20, 'x').replace(0, 5, "\x1b[31m");
  std::fwrite(line.data(), 1, line.size(), stderr);
  return 2;
}

void WriteWithoutEnd() {
  static const char junk[4096] = {'x'};
  for (;;) std::fwrite(junk, 1, sizeof junk, stdout);
}

// A well-formed answer: a 7 x 5 picture shown as 2 x 1 red pixels.
void AnswerAfter(unsigned seconds) {
  sleep(seconds);
  std::printf("orbelin-preview 7 5 2 1\n");
  const uint32_t red[2] = {0xFFFF0000, 0xFFFF0000};
  std::fwrite(red, sizeof red, 1, stdout);
}

}  // namespace

int main(int argc, char**) {
  if (argc != 4) return 2;
  std::string behaviour;
  std::getline(std::cin, behaviour);
  if (behaviour == "hang") Hang();
  if (behaviour == "a child left hanging") {
    fork();
    Hang();
  }
  if (behaviour == "crash") raise(SIGSEGV);
  if (behaviour == "allocate") AllocateWithoutEnd();
  if (behaviour == "garbage") WriteWithoutEnd();
  if (behaviour == "malformed") std::printf("orbelin-preview 7 5 2 1\nshort");
  if (behaviour == "answer") AnswerAfter(0);
  if (behaviour == "bytes after the answer") {
    AnswerAfter(0);
    std::printf("x");
  }
  if (behaviour == "slow-answer") AnswerAfter(1);
  if (behaviour == "a long report") return ReportAtLength();
  return 0;
}
