// How the page's cells look on a terminal: the colour depth it offers, the colour
// pairs, and each cell's glyph and attributes, in colour or as a monochrome adapter
// shows them.
#pragma once

#include <cstdint>

namespace zeko {

struct TerminalLook {
  bool mono = false;      // as a monochrome adapter shows attributes
  bool no_blink = false;  // bit 7 is a bright background, never blinking
  bool utf8 = true;       // the output is UTF-8 (else the ASCII stand-ins)
  int colours = 0;        // 256, 16 or 8 (or 0: no colour at all)
  int backgrounds = 8;    // background colours in use: 16 for bright ones (no blink)

  // Picks the colour depth and defines the colour pairs in ncurses' screen.
  void SetUpColours();
  short PairOf(int fg, int bg) const;
};

struct CellLook {
  char32_t glyph = ' ';
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  short pair = 0;
  int background = 0;  // the background colour the cell shows
};

// The look of one cell; `hidden` is the blink phase that hides its character.
CellLook LookOfCell(const TerminalLook& look, uint8_t code, uint8_t attr, bool hidden);

// The xterm-256 colour index nearest to each of the sixteen VGA colours.
int Xterm256Index(int vga_colour);

// A readable ASCII stand-in for a CP437 code, for terminals without UTF-8.
char AsciiFallback(uint8_t code);

}  // namespace zeko
