// The machine the game runs on: the text page, keyboard, clocks and speaker. A
// terminal, a window or the simulated machine of the tests provides it; the game
// behaves the same on every one of them.
#pragma once

#include <cstdio>
#include <limits>
#include <string>

#include "platform/announcer.h"
#include "platform/keyboard.h"
#include "platform/text_page.h"
#include "platform/tone.h"

namespace zeko {

class Machine {
 public:
  virtual ~Machine() = default;

  TextPage& Page() { return page_; }
  const TextPage& Page() const { return page_; }
  Keyboard& Keys() { return keyboard_; }

  // Seconds on a monotonic clock: every wait measures its deadline on it.
  virtual double Now() = 0;
  // Seconds since local midnight, for the program's Clock.
  virtual double SecondsSinceMidnight() = 0;
  // Moves whatever the player has typed into Keys(). Cheap; called at every step.
  virtual void PollInput() = 0;
  // A poll found nothing new: sleep until `until` (seconds on Now()'s clock), a key,
  // or the next frame the page needs, whichever comes first. It may return sooner,
  // so callers test their own condition again. The simulated machine advances its
  // clock by 1 ms instead, whatever `until` says.
  virtual void Idle(double until) = 0;
  // When the next frame can go out. A wait that changes the page on every pass (the
  // roulette) idles until then, so it is drawn once a frame and sleeps in between.
  virtual double NextFrameTime() { return Now(); }
  // One direct byte write into the page has been made; a console paces them like
  // slow video memory so a framed box is seen opening.
  virtual void DirectWrite() = 0;
  // A note or rest to sound at tone.start.
  virtual void Sound(const Tone& tone) = 0;
  // Forget notes that have not started yet (the program is restarting).
  virtual void Silence() {}
  // Frames that changed what the player sees so far (for measurements and tests).
  virtual uint64_t FramesDrawn() const { return 0; }
  // Whether Ctrl+C ends the program here, as in a terminal or a window; a browser tab
  // ignores it and is simply closed. The help page says which.
  virtual bool EndsOnCtrlC() const { return true; }
  // One line for the player about something beside the game (a high-score table that
  // is not kept), said where it does not disturb the page: the terminal says it once
  // it is given back, the window in its title too. Here: at once, on stderr.
  virtual void Tell(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }
  // Where the game's announcements go; the default one ignores them.
  virtual Announcer& Announcements() { return quiet_; }

 protected:
  TextPage page_;
  Keyboard keyboard_;

 private:
  Announcer quiet_;
};

// The `until` of a wait that only a key, a frame or a trap ends.
inline constexpr double kNoDeadline = std::numeric_limits<double>::infinity();

// The pacing of direct page writes: about 0.25 s for the menu box's ~1000 writes.
inline constexpr double kDirectWriteSeconds = 0.00025;

// Every front end draws at most this many frames a second.
inline constexpr double kFrameSeconds = 1.0 / 60;

}  // namespace zeko
