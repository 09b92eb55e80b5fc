// Picture sources: a text file that people can read and edit, holding the 25 rows of
// 80 characters of a full-screen picture and a colour map of one letter per cell,
// compiled into the 4000 cell bytes of a screen image file.
//
//   # a comment (a line whose first non-blank character is '#')
//   [legend]
//   r = 0x4F  bright white on red      letter = attribute byte, then any description
//                                      (any printable ASCII but '#', '[', '|', '=')
//   [text]
//   |...80 UTF-8 characters...|        25 rows, each between two '|'
//   [colours]
//   |...80 legend letters...|          25 rows, each between two '|'
//
// Rows sit between the first and the last '|' of their line, so trailing blanks stay
// visible and a '|' inside a picture needs no escape.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_page.h"

namespace zeko::picture {

using Cells = std::array<uint8_t, kVisibleBytes>;

struct Compiled {
  Cells cells{};
  // "file:line: what is wrong", in source order; empty when the source is sound.
  std::vector<std::string> errors;
  bool ok() const { return errors.empty(); }
};

// `file_name` only labels the errors.
Compiled CompilePicture(std::string_view source, const std::string& file_name);

// The screen image file: signature, segment 0xB800, offset 0, length 4000, the cells.
// Only the 2000 visible cells are stored, so loading a picture leaves the page's last
// 96 bytes as they were.
std::vector<uint8_t> PictureFile(const Cells& cells);

// The cells as UTF-8 with ANSI colours, 25 lines, for looking at a picture in a terminal.
// `mono` shows the attributes the way a monochrome adapter does.
std::string RenderAnsi(const uint8_t* cells, bool mono);

}  // namespace zeko::picture
