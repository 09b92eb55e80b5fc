/*
 * Scolds the player over the current page, then puts that page back. The mascot's pupils and mouth
 * turn sad, two blocks of fixed rows are typed out around a MascotHead call, and the same rows go
 * out once more as a single announcement.
 */
#include "show/warning.h"

#include "screen/announce.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/draw_box.h"
#include "screen/screen_files.h"
#include "screen/text_effects.h"
#include "show/mascot.h"

namespace zeko {
namespace {

struct Line {
  int row;
  int column;
  // A \x escape takes in every hex digit after it, so a digit or A to F straight after \x8E would
  // need a split literal.
  const char* text;
};

// CP437: 0x8E is Ä.
constexpr Line kReproach[] = {
    {10, 13, "OSAAT  JO MUUTAMAN ALATYYLIIN KUULUVAN"},
    {11, 13, "SLANGISANAN.  T\x8EH\x8EN  PELIIN  NE  EIV\x8ET"},
    {12, 13, "SOVI, MUTTA JOS AIHE KIINNOSTAA, HANKI"},
    {13, 13, "ITSELLESI VOXOLANDIA  KULMIO OY:N ENG-"},
    {14, 13, "LANNIN KIELIOHJELMA  NO:6,  VOXOLEKSI."},
};
constexpr Line kAdvert[] = {
    {15, 13, "SIIN\x8E ON LIS\x8E\x8E SLANGISANOJA N. 500 KPL"},
    {16, 13, "SEK\x8E SUOMEKSI ETT\x8E ENGLANNIKSI."},
    {17, 41, "TERVEISIN"},
    {18, 41, "VILKKUX"},
};

}  // namespace

void ShowLanguageWarning(Game& g) {
  const int r = g.state.MascotRow;
  const int c = g.state.MascotCol;
  // Paired with KeyTrapOn at the end: an early return would leave the trap suspended and slot 5
  // unrestored.
  KeyTrapSuspend(g);
  SaveScreen(g, 5);
  SetColor(g, BRIGHTWHITE, RED);
  SetCursor(g, r + 2, c + 10);
  PrintText(g, kSadPupils, true);
  SetColor(g, BRIGHTWHITE, RED);
  SetCursor(g, r + 4, c + 11);
  PrintText(g, kSadMouth, true);
  DrawBox(g, 6, 9, 9, 0, 0);
  SetColor(g, 15, 0);
  for (const Line& line : kReproach) TypeText(g, line.row, line.column, line.text);
  MascotHead(g);
  SetColor(g, 15, 0);
  for (const Line& line : kAdvert) TypeText(g, line.row, line.column, line.text);
  std::vector<std::string> lines;
  for (const Line& line : kReproach) lines.emplace_back(line.text);
  for (const Line& line : kAdvert) lines.emplace_back(line.text);
  // Joining needs the rows in reading order, so that "ENG-" and "LANNIN" become ENGLANNIN.
  Announce(g, JoinLines(lines));
  RestoreScreen(g, 5);
  KeyTrapOn(g);
}

}  // namespace zeko
