// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// How the dialog and the preview helper, orbelin-preview, talk.
//
// The dialog opens the selected file, read-only and only when it is a regular
// file, and starts the helper with it as its standard input and three
// arguments: the file's extension and the largest picture it wants,
// "<extension> <width> <height>". The helper needs no path and no access to
// the file system for the file. A helper that can read the file answers on
// its standard output and exits with status 0:
//
//   "orbelin-preview <width> <height> <shown width> <shown height>\n"
//
// the picture's size as the file states it, and the size of the picture that
// follows, which fits within the size asked for; then the picture itself,
// shown width x shown height 32-bit words 0xAARRGGBB in the machine's byte
// order, rows top first. Any other status, a signal, or an answer of any
// other form means that the file is no readable picture. Status
// kNotConfined says that the helper read nothing, as it could not raise a
// wall that the system offers or could not use its arguments; its standard
// error then says why, on its first line.

namespace preview {

inline constexpr char kAnswerTag[] = "orbelin-preview";
// The answer's first line is never longer than this, its line feed included.
inline constexpr int kMaxAnswerLine = 64;
// Neither side of the largest picture asked for may exceed this.
inline constexpr int kMaxShownSide = 16384;
inline constexpr int kNotConfined = 2;

}  // namespace preview
