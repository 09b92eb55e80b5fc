// The console operations of the text screen: colour, cursor, printing, numbers,
// clearing, direct page bytes, the keyboard, the clock and the F1 trap switch.
// Each operation that touches the page, the keyboard or the clock is a step
// boundary: due traps run on entry, before it acts.
#pragma once

#include <string>
#include <string_view>

#include "run/game.h"

namespace zeko {

// Runs a due trap (F1 help, music top-up) unless a trap is already running.
void StepBoundary(Game& g);

void SetTextMode(Game& g);
void SetColor(Game& g, int foreground);
void SetColor(Game& g, int foreground, int background);
void SetCursor(Game& g, int row, int column);
void SetCursor(Game& g, int row, int column, int visible);
void SetCursorRow(Game& g, int row);
void SetCursorColumn(Game& g, int column);
void PrintText(Game& g, std::string_view text, bool line_break);
// SetCursor, then PrintText with a line break: how most of the screens write.
void PrintAt(Game& g, int row, int column, std::string_view text);
// A number as text: a blank for the sign of a non-negative value, a minus sign
// otherwise, then the digits; whole numbers have no decimal point.
std::string NumberText(double number);
// Prints a number the way the console prints numbers: NumberText and one blank.
void PrintNumber(Game& g, double number, bool line_break);
void ClearPage(Game& g);
void PutPageByte(Game& g, int offset, int value);
// The oldest waiting key: empty, one character, or code 0 and a scan code. With none
// waiting it idles; a caller that also watches the clock passes its deadline as
// `until` so the idle does not outlast it.
std::string ReadKey(Game& g, double until = kNoDeadline);
// ReadKey for a loop that changes the page on every pass (the roulette): with no key
// waiting it idles until the next frame can go out, so each pass is drawn once.
std::string ReadKeyOrFrame(Game& g);
// A key read that serves no trap (the help page's own wait).
std::string ReadKeyRaw(Game& g);
// Seconds since midnight, single precision, as the program's clock reads it.
float Clock(Game& g);
// Timed waits: the end moment is fixed on the monotonic clock when the wait
// starts, so a wait over midnight keeps its length. Each test is a clock read.
double Deadline(Game& g, double seconds);
bool ClockReached(Game& g, double deadline);
// A timed wait that reads no key: until the clock reaches now + seconds.
void WaitSeconds(Game& g, double seconds);
void CapsLockOn(Game& g);

void SetKeyTrap(Game& g, Routine routine);
void KeyTrapOn(Game& g);
void KeyTrapSuspend(Game& g);
void KeyTrapOff(Game& g);

// The attribute byte PrintText and ClearPage write for the current colour.
int CurrentAttribute(const Game& g);

}  // namespace zeko
