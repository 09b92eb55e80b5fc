#include "screen/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zeko {
namespace {

// Stores a byte; the page's generation moves on only when a byte really changes, so
// a front end that redraws on a new generation is not woken by the star cursor being
// rewritten in place a thousand times a second.
void Store(TextPage& page, int offset, uint8_t value) {
  uint8_t& cell = page.bytes[static_cast<std::size_t>(offset)];
  if (cell == value) return;
  cell = value;
  ++page.generation;
}

void ServeKeyTrap(Game& g) {
  Keyboard& kb = g.machine.Keys();
  if (!kb.f1_pending || kb.f1_trap != TrapSwitch::On || !g.traps.key_routine) return;
  kb.f1_pending = false;
  g.traps.serving = true;
  kb.f1_in_service = true;
  g.traps.key_routine(g);
  kb.f1_in_service = false;
  g.traps.serving = false;
}

void ServeMusicTrap(Game& g) {
  const int queued = g.tones.QueuedNotes();
  const bool fell_due =
      queued < g.traps.music_threshold && g.traps.music_last_queued >= g.traps.music_threshold;
  g.traps.music_last_queued = queued;
  // A top-up that falls due while the switch is off is dropped, not held.
  if (!fell_due || !g.traps.music_on || !g.traps.music_routine) return;
  g.traps.serving = true;
  g.traps.music_routine(g);
  g.traps.serving = false;
  g.traps.music_last_queued = g.tones.QueuedNotes();
}

// Sleeps until `until`, a key or a frame, and no later than the music top-up falls
// due: a waiting page must not let the background tune run dry.
void IdleUntil(Game& g, double until) {
  if (!g.traps.serving && g.traps.music_on && g.traps.music_routine) {
    until = std::min(until, g.tones.QueuedBelowAt(g.traps.music_threshold));
  }
  g.machine.Idle(until);
}

}  // namespace

void StepBoundary(Game& g) {
  g.machine.PollInput();
  if (g.traps.serving) return;
  ServeMusicTrap(g);
  ServeKeyTrap(g);
}

int CurrentAttribute(const Game& g) {
  const int fg = g.console.foreground;
  return (fg % 16) + 16 * (g.console.background & 7) + (fg >= 16 ? 128 : 0);
}

void SetTextMode(Game& g) {
  StepBoundary(g);
  // Selecting the mode blanks the visible page as the adapter does.
  TextPage& page = g.machine.Page();
  for (int i = 0; i < kVisibleBytes; i += 2) {
    Store(page, i, ' ');
    Store(page, i + 1, 7);
  }
  g.console.row = 1;
  g.console.column = 1;
}

void SetColor(Game& g, int foreground) { g.console.foreground = foreground & 31; }

void SetColor(Game& g, int foreground, int background) {
  g.console.foreground = foreground & 31;
  g.console.background = background & 7;
}

void SetCursor(Game& g, int row, int column) {
  SetCursorRow(g, row);
  SetCursorColumn(g, column);
}

void SetCursor(Game& g, int row, int column, int visible) {
  SetCursor(g, row, column);
  g.console.cursor_visible = visible != 0;
}

void PrintAt(Game& g, int row, int column, std::string_view text) {
  SetCursor(g, row, column);
  PrintText(g, text, true);
}

void SetCursorRow(Game& g, int row) {
  if (row >= 1 && row <= kRows) g.console.row = row;
}

void SetCursorColumn(Game& g, int column) {
  if (column >= 1 && column <= kColumns) g.console.column = column;
}

void PrintText(Game& g, std::string_view text, bool line_break) {
  StepBoundary(g);
  TextPage& page = g.machine.Page();
  const auto attribute = static_cast<uint8_t>(CurrentAttribute(g));
  ConsoleState& c = g.console;
  for (char ch : text) {
    if (c.column > kColumns) {  // the program never gets here; wrap rather than spill
      c.column = 1;
      if (c.row < kRows) ++c.row;
    }
    const int at = CellOffset(c.row, c.column);
    Store(page, at, static_cast<uint8_t>(ch));
    Store(page, at + 1, attribute);
    ++c.column;
  }
  if (line_break) {
    c.column = 1;
    if (c.row < kRows) ++c.row;
  }
}

std::string NumberText(double number) {
  std::string text = number < 0 ? "-" : " ";
  const double magnitude = std::fabs(number);
  char digits[64];
  std::to_chars_result r;
  if (magnitude == std::floor(magnitude) && magnitude < 1e17) {
    r = std::to_chars(digits, digits + sizeof digits, static_cast<unsigned long long>(magnitude));
  } else {
#if __cpp_lib_to_chars >= 201611L
    r = std::to_chars(digits, digits + sizeof digits, magnitude);
#else
    // The browser build's C++ library has no floating-point to_chars: the shortest
    // %g form that reads back as the same number.
    for (int precision = 1; precision <= 17; ++precision) {
      std::snprintf(digits, sizeof digits, "%.*g", precision, magnitude);
      if (std::strtod(digits, nullptr) == magnitude) break;
    }
    r.ptr = digits + std::strlen(digits);
#endif
  }
  text.append(digits, r.ptr);
  return text;
}

void PrintNumber(Game& g, double number, bool line_break) {
  PrintText(g, NumberText(number) + " ", line_break);
}

void ClearPage(Game& g) {
  StepBoundary(g);
  TextPage& page = g.machine.Page();
  const auto attribute = static_cast<uint8_t>(CurrentAttribute(g));
  for (int i = 0; i < kVisibleBytes; i += 2) {
    Store(page, i, ' ');
    Store(page, i + 1, attribute);
  }
  g.console.row = 1;
  g.console.column = 1;
}

void PutPageByte(Game& g, int offset, int value) {
  StepBoundary(g);
  if (offset < 0 || offset >= kPageBytes) return;
  Store(g.machine.Page(), offset, static_cast<uint8_t>(value));
  g.machine.DirectWrite();
}

std::string ReadKey(Game& g, double until) {
  StepBoundary(g);
  std::string key = g.machine.Keys().Take();
  if (key.empty()) IdleUntil(g, until);
  return key;
}

std::string ReadKeyOrFrame(Game& g) {
  StepBoundary(g);
  std::string key = g.machine.Keys().Take();
  // Asked after the step boundary, which may just have sent a frame.
  if (key.empty()) IdleUntil(g, g.machine.NextFrameTime());
  return key;
}

std::string ReadKeyRaw(Game& g) {
  g.machine.PollInput();
  std::string key = g.machine.Keys().Take();
  if (key.empty()) g.machine.Idle(kNoDeadline);
  return key;
}

float Clock(Game& g) {
  StepBoundary(g);
  g.machine.Idle(g.machine.Now());
  return static_cast<float>(g.machine.SecondsSinceMidnight());
}

double Deadline(Game& g, double seconds) {
  StepBoundary(g);
  return g.machine.Now() + seconds;
}

bool ClockReached(Game& g, double deadline) {
  StepBoundary(g);
  IdleUntil(g, deadline);
  return g.machine.Now() >= deadline;
}

void WaitSeconds(Game& g, double seconds) {
  const double deadline = Deadline(g, seconds);
  while (!ClockReached(g, deadline)) {
  }
}

void CapsLockOn(Game& g) { g.machine.Keys().SetCapsLock(true); }

void SetKeyTrap(Game& g, Routine routine) { g.traps.key_routine = std::move(routine); }
void KeyTrapOn(Game& g) { g.machine.Keys().f1_trap = TrapSwitch::On; }
void KeyTrapSuspend(Game& g) { g.machine.Keys().f1_trap = TrapSwitch::Suspended; }
void KeyTrapOff(Game& g) { g.machine.Keys().f1_trap = TrapSwitch::Off; }

}  // namespace zeko
