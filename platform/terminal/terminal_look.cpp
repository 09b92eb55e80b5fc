/*
 * Turns one text-page cell, a CP437 code with its VGA attribute byte, into the glyph, colour pair
 * and flags that curses can show. SetUpColours needs curses running and mono and no_blink already
 * set; it settles colours and backgrounds and defines the pairs. LookOfCell later reads the same
 * fields and numbers its pairs through PairOf, so changing them without another set-up would point
 * cells at the wrong pairs.
 */
#include "platform/terminal/terminal_look.h"

#include <curses.h>

#include <array>
#include <cstddef>

#include "platform/cp437.h"
#include "platform/mono_look.h"
#include "platform/vga_palette.h"

namespace zeko {
namespace {

// Takes 16 to 255 only: a lower index would make the cube offset negative. Index 130 gives offset
// 114, which is 3, 1, 0 in base six, hence 0xAF5F00.
constexpr uint32_t Xterm256Rgb(int index) {
  if (index >= 232) {
    const uint32_t level = 8 + 10 * static_cast<uint32_t>(index - 232);
    return level << 16 | level << 8 | level;
  }
  constexpr uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return kLevels[cube / 36] << 16 | kLevels[cube / 6 % 6] << 8 | kLevels[cube % 6];
}

constexpr int NearestXterm256(int vga_colour) {
  const uint32_t want = kVgaPalette[static_cast<std::size_t>(vga_colour & 15)];
  int best = 16;
  long best_distance = -1;
  // Indices 0-15 are left out: terminals let users retheme them.
  for (int index = 16; index < 256; ++index) {
    const uint32_t have = Xterm256Rgb(index);
    long distance = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const long d =
          static_cast<long>((want >> shift) & 0xFF) - static_cast<long>((have >> shift) & 0xFF);
      distance += d * d;
    }
    // A negative best_distance means nothing has been measured yet; the strict comparison keeps
    // the lowest index on a tie.
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

// Worked out when the program is built: at start-up the 256 pairs asked for it some
// sixty thousand times.
constexpr std::array<int, 16> kXterm256Of = [] {
  std::array<int, 16> nearest{};
  for (int colour = 0; colour < 16; ++colour)
    nearest[static_cast<std::size_t>(colour)] = NearestXterm256(colour);
  return nearest;
}();

}  // namespace

int Xterm256Index(int vga_colour) { return kXterm256Of[static_cast<std::size_t>(vga_colour & 15)]; }

char AsciiFallback(uint8_t code) {
  // One letter for each of the 38 codes, so range and string must change together: 0x81 takes
  // offset 1, 'u'.
  if (code >= 0x80 && code <= 0xA5) return "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounN"[code - 0x80];
  const char32_t u = Cp437ToUnicode(code);
  if (u >= 0x20 && u < 0x7F) return static_cast<char>(u);
  if (u == 0xA0) return ' ';
  // Straight lines are tested before the whole box-drawing range, which would turn them into '+'.
  if (u == 0x2500 || u == 0x2550) return '-';
  if (u == 0x2502 || u == 0x2551) return '|';
  if (u >= 0x2500 && u < 0x2580) return '+';
  if ((u >= 0x2580 && u < 0x25A0) || u == 0x25A0) return '#';
  switch (u) {
    case 0x2248:
      return '~';
    case 0x00B0:
      return 'o';
    case 0x2190:
      return '<';
    case 0x2192:
      return '>';
    case 0x2191:
      return '^';
    case 0x2193:
      return 'v';
    case 0x00B7:
    case 0x2219:
    case 0x2022:
      return '.';
    default:
      return '?';
  }
}

void TerminalLook::SetUpColours() {
  colours = 0;
  if (mono || !has_colors()) return;
  // COLORS and COLOR_PAIRS have their values only after this call.
  start_color();
  // Sixteen foregrounds on eight backgrounds use pairs 1 to 128, so COLOR_PAIRS must exceed 128.
  if (COLORS >= 256 && COLOR_PAIRS > 128) {
    colours = 256;
  } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
    colours = 16;
  } else if (COLOR_PAIRS >= 64) {
    colours = 8;
  }
  if (colours == 0) return;
  auto terminal_colour = [this](int vga) {
    if (colours == 256) return Xterm256Index(vga);
    const int ansi = kAnsiOfVga[static_cast<std::size_t>(vga & 7)];
    return colours == 16 && vga >= 8 ? ansi + 8 : ansi;
  };
  // Bright backgrounds take twice the pairs; without them the cells still stand still.
  backgrounds = no_blink && colours != 8 && COLOR_PAIRS > 256 ? 16 : 8;
  const int foregrounds = colours == 8 ? 8 : 16;
  for (int fg = 0; fg < foregrounds; ++fg) {
    for (int bg = 0; bg < backgrounds; ++bg) {
      if (colours == 8 && fg == 0 && bg == 0) continue;  // shares pair (7, 0)
      init_pair(PairOf(fg, bg), static_cast<short>(terminal_colour(fg)),
                static_cast<short>(terminal_colour(bg)));
    }
  }
  // The margin around the page and a cleared screen are black, like the page.
  bkgdset(' ' | COLOR_PAIR(PairOf(0, 0)));
}

short TerminalLook::PairOf(int fg, int bg) const {
  if (colours == 8) {
    // Folded before the black test, so foreground 8 on black also gets pair 56 and stays visible,
    // in bold.
    fg &= 7;
    return static_cast<short>(fg == 0 && bg == 0 ? 7 * 8 : fg * 8 + bg);
  }
  // Starts at 1 because pair 0 belongs to curses. With 16 backgrounds, 15 on 15 gives 256; a bg
  // outside the range would run into the next foreground's pairs.
  return static_cast<short>(1 + fg * backgrounds + bg);
}

CellLook LookOfCell(const TerminalLook& look, uint8_t code, uint8_t attr, bool hidden) {
  CellLook cell;
  // The mask works because backgrounds is 8 or 16; with 8, bright background 12 becomes 4.
  cell.background = BackgroundOf(attr, !look.no_blink) & (look.backgrounds - 1);
  if (look.mono) {
    const MonoLook mono = MonoAttribute(attr);
    if (mono.invisible) hidden = true;
    if (mono.reverse) cell.reverse = true;
    // A hidden cell drops its underline, which would show even under a blank, but keeps reverse.
    if (!hidden && mono.underline) cell.underline = true;
    if (!hidden && mono.intense) cell.bold = true;
  } else if (look.colours != 0) {
    const int fg = attr & 15;
    if (look.colours == 8 && fg >= 8 && !hidden) cell.bold = true;
    // Eight-colour terminals have 64 pairs and pair 0 is theirs: black on black is
    // drawn as a blank on black, which looks the same.
    if (look.colours == 8 && fg == 0 && cell.background == 0) hidden = true;
    cell.pair = look.PairOf(fg, cell.background);
  } else if ((attr & 0x70) != 0 && (attr & 0x0F) == 0) {
    cell.reverse = true;  // no colours at all: keep dark-on-light cells legible
  }
  // Comes after the branches, since two of them can still set hidden.
  if (hidden) code = ' ';
  cell.glyph = look.utf8 ? Cp437ToUnicode(code) : static_cast<char32_t>(AsciiFallback(code));
  if (cell.glyph == 0xA0) cell.glyph = ' ';
  return cell;
}

}  // namespace zeko
