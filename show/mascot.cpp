/*
 * Draws the mascot from block characters at the position in g.state and moves it by overprinting
 * parts of it with short waits between steps. ShowVerdict puts up the jingle, picture, caption and
 * correct answer, after which the happy or sad animation runs and leaves the normal head behind.
 * The routines hand the current colour along: MascotLowerHead expects the outline colour on entry,
 * and the animations end with it set again.
 */
#include "show/mascot.h"

#include <string>
#include <string_view>

#include "screen/colors.h"
#include "screen/console.h"
#include "screen/sound.h"
#include "show/music.h"

namespace zeko {
namespace {

void Outline(Game& g) { SetColor(g, RED, 0); }
// The red background makes the spaces and half blocks inside the eye and mouth strings show the
// head's own colour.
void Features(Game& g) { SetColor(g, BRIGHTWHITE, RED); }

constexpr const char* kEyes = "\xDB\xDB\xDB \xDB\xDB\xDB";               // ███ ███
constexpr const char* kPupils = "\xDB\xDC\xDB \xDB\xDC\xDB";             // █▄█ █▄█
constexpr const char* kMouth = "\xF8-\xC4-\xF8";                         // °-─-°
constexpr const char* kClosedEyes = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB";  // 8 █

// The verdict pictures, rows 6 to 10 at column 55; the last three rows are shared.
constexpr const char* kCorrectPicture[5] = {
    "\xDC\xDB\xDB\xDF\xDB\xDB\xDC",  // ▄██▀██▄
    "\xDB\xDB\xDB \xDB\xDB\xDB",     // ███ ███
    "\xDB\xDB\xDB\xDF\xDB\xDB\xDB",  // ███▀███
    " \xDF\xDF\xDB\xDB\xDF ",        //  ▀▀██▀
    "    \xDF  ",                    //     ▀
};
constexpr const char* kWrongPicture[5] = {
    "\xDC\xDB\xDF\xDF\xDF\xDB\xDC",  // ▄█▀▀▀█▄
    "\xDB\xDB\xDB\xDF \xDB\xDB",     // ███▀ ██
    "\xDB\xDB\xDB\xDF\xDB\xDB\xDB",  // ███▀███
    " \xDF\xDF\xDB\xDB\xDF ",        //  ▀▀██▀
    "    \xDF  ",                    //     ▀
};
constexpr const char* kCorrectCaption = "O I K E A   V A S T A U S";
constexpr const char* kWrongCaption = "V \x8E \x8E R \x8E   V A S T A U S";

// Taking the picture as a reference to an array of five makes the compiler refuse one with another
// number of rows.
void ShowVerdict(Game& g, const char* jingle, const char* const (&picture)[5], const char* caption,
                 int blanks) {
  PlayMusic(g, jingle);
  SetColor(g, BRIGHTWHITE + BLINK, 0);
  for (int i = 0; i < 5; ++i) PrintAt(g, 6 + i, 55, picture[i]);
  SetColor(g, BRIGHTWHITE + BLINK, BLUE);
  PrintAt(g, 11, 20, caption);
  SetColor(g, BRIGHTWHITE, BLUE);
  // The blanks clear row 16 from column 14 first, so a short answer leaves no tail of a longer
  // text behind it.
  PrintAt(g, 16, 14, std::string(static_cast<std::size_t>(blanks), ' '));
  SetColor(g, BRIGHTWHITE + BLINK, BLUE);
  PrintAt(g, 16, 14, g.state.CorrectAnswer);
}

}  // namespace

// Each red row goes down whole before its eyes or pupils are printed over it; the other order
// would wipe them out.
void MascotHead(Game& g) {
  const int r = g.state.MascotRow;
  const int c = g.state.MascotCol;
  Outline(g);
  PrintAt(g, r, c + 7, "\xDC\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDC");
  PrintAt(g, r + 1, c + 6, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB");
  Features(g);
  PrintAt(g, r + 1, c + 10, kEyes);
  Outline(g);
  PrintAt(g, r + 2, c + 5, "\xDB\xDB\xDB\xDB\xDB\xDB\xDC\xDB\xDB\xDB\xDC\xDB\xDB\xDB\xDB\xDB\xDB");
  Features(g);
  PrintAt(g, r + 2, c + 10, kPupils);
  Outline(g);
  PrintAt(g, r + 3, c + 5, "\xDF\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDF");
  MascotLowerHead(g);
}

void MascotLowerHead(Game& g) {
  const int r = g.state.MascotRow;
  const int c = g.state.MascotCol;
  // The first row takes whatever colour the caller left: red on black wherever it is called.
  PrintAt(g, r + 4, c + 4,
          "\xDC\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDC");
  Features(g);
  PrintAt(g, r + 4, c + 11, kMouth);
  Outline(g);
  PrintAt(g, r + 5, c + 3, std::string(21, '\xDB'));
  PrintAt(g, r + 6, c + 2, ("\xDE" + std::string(21, '\xDB') + "\xDD"));
  PrintAt(g, r + 7, c + 3, ("\xDF\xDB\xDF" + std::string(15, '\xDB') + "\xDF\xDB\xDF "));
  PrintAt(g, r + 8, c + 7, "\xDF\xDB\xDB\xDB\xDB\xDB\xDF\xDB\xDB\xDB\xDB\xDB\xDF");
  PrintAt(g, r + 9, c + 7, "\xDC\xDC\xDC\xDB\xDC    \xDC\xDB\xDC\xDC\xDC");
}

void MascotBlink(Game& g) {
  const int r = g.state.MascotRow;
  const int c = g.state.MascotCol;
  // The third row is red there already; its pause is part of the rhythm all the same.
  for (int row = r + 1; row <= r + 3; ++row) {
    Outline(g);
    PrintAt(g, row, c + 10, kClosedEyes);
    Pause(g);
  }
  // Shut from the top down and opened again row by row, the eyes take five pauses in all, about
  // half a second.
  Pause(g);
  Features(g);
  PrintAt(g, r + 1, c + 10, kEyes);
  Outline(g);
  Pause(g);
  Features(g);
  PrintAt(g, r + 2, c + 10, kPupils);
  Outline(g);
}

// Each of the seven cycles holds the wide pose for 0.1 s, then draws the narrow one and the normal
// lower head over it without a pause. The narrow pose is needed because its spaces clear columns
// c, c + 1 and c + 25, which MascotLowerHead does not touch. Rows are up to 26 cells long, so with
// the board's MascotCol of 55 they end at column 80.
void MascotHappy(Game& g) {
  const int r = g.state.MascotRow;
  const int c = g.state.MascotCol;
  auto blocks = [](int n) { return std::string(static_cast<std::size_t>(n), '\xDB'); };
  const std::string wide[4] = {
      "   \xDC\xDC" + blocks(17) + "\xDC\xDC",
      "  " + blocks(23),
      " \xDB\xDB\xDB\xDF" + blocks(17) + "\xDF\xDB\xDB\xDB",
      " \xDF   \xDF" + blocks(15) + "\xDF   \xDF",
  };
  // The narrow pose covers every cell of the wide one, so no trace of it survives.
  const std::string narrow[4] = {
      "    \xDC\xDC" + blocks(16) + "\xDC  ",
      "   " + blocks(21) + "  ",
      "  \xDB\xDB\xDF" + blocks(17) + "\xDF\xDB\xDB ",
      "     \xDF" + blocks(15) + "\xDF    ",
  };
  Outline(g);
  for (int cycle = 0; cycle < 7; ++cycle) {
    for (const std::string* pose : {wide, narrow}) {
      Outline(g);
      PrintAt(g, r + 4, c, pose[0]);
      Features(g);
      PrintAt(g, r + 4, c + 11, kMouth);
      Outline(g);
      for (int i = 1; i < 4; ++i) PrintAt(g, r + 4 + i, c, pose[i]);
      if (pose == wide) Pause(g);
    }
    MascotLowerHead(g);
  }
}

void MascotSad(Game& g) {
  const int r = g.state.MascotRow;
  const int c = g.state.MascotCol;
  Features(g);
  PrintAt(g, r + 2, c + 10, kSadPupils);
  PrintAt(g, r + 4, c + 11, kSadMouth);
  Outline(g);
  // The sad face stays for 25 waits of 0.1 s, 2.5 s in all, before MascotHead paints the normal
  // eyes and mouth back.
  for (int i = 0; i < 25; ++i) Pause(g);
  MascotHead(g);
}

void Pause(Game& g) { WaitSeconds(g, 0.1); }

// The correct verdict's 40 blanks reach column 53 and take the question box's half
// block with them; the wrong verdict's 39 stop at column 52 and leave it.
void ShowCorrectVerdict(Game& g) {
  ShowVerdict(g, kCorrectJingle, kCorrectPicture, kCorrectCaption, 40);
  MascotHappy(g);
}

void ShowWrongVerdict(Game& g) {
  ShowVerdict(g, kWrongJingle, kWrongPicture, kWrongCaption, 39);
  MascotSad(g);
}

}  // namespace zeko
