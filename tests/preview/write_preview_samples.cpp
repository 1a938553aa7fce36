// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the pictures that the kernel lane asks the real preview helper for,
// into the folder named:
//   picture.bmp  2 x 1: red, green
//   text.emf     a rectangle and a line of text, 100 x 50 as its frame says
//   write_preview_samples FOLDER

#include <cstdio>
#include <string>

#include "support/bmp_writer.h"
#include "support/metafile_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_preview_samples FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  picture::testing::WriteFile(folder + "/picture.bmp",
                              picture::testing::WriteBmp({.Width = 2,
                                                          .Height = 1,
                                                          .PixelData = picture::testing::PaddedRows(
                                                              {{0, 0, 255, 0, 255, 0}})}));
  picture::testing::WriteFile(folder + "/text.emf",
                              preview::testing::WriteEmf({.Text = u"Orbelin"}));
  return 0;
}
