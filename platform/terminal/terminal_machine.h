// The machine on a real terminal: the page drawn with ncursesw (colour, or as a
// monochrome adapter shows it), the keyboard read from it, the wall clocks, and
// notes handed to an audio output when there is one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/front_end.h"
#include "platform/machine.h"
#include "platform/real_clock.h"
#include "platform/sound_switch.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_look.h"

namespace zeko {

// The terminal takes the front ends' common options and has none of its own.
using TerminalOptions = FrontEndOptions;

class TerminalMachine : public Machine {
 public:
  // Takes over the terminal, or says in one line why it cannot be used (no terminal,
  // unknown or dumb TERM). The terminal is given back when the machine is destroyed.
  static Result<std::unique_ptr<TerminalMachine>> Open(const TerminalOptions& options);
  ~TerminalMachine() override;

  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  double Now() override;
  double SecondsSinceMidnight() override;
  void PollInput() override;
  void Idle(double until) override;
  double NextFrameTime() override;
  void DirectWrite() override;
  void Sound(const Tone& tone) override;
  void Silence() override;

  // Gives the terminal back (endwin, the original stderr, the signal handlers).
  // Safe to call more than once.
  void Close();
  // Draws a frame now if anything on it changed, whatever the frame pacing says.
  void Flush();
  // Frames that changed the screen so far (for measurements).
  uint64_t FramesDrawn() const override { return frames_; }
  // Kept until the terminal is given back, then written to stderr.
  void Tell(const std::string& line) override { told_.push_back(line); }
  // With --screen-reader: follows the typing with the cursor and holds the roulette.
  Announcer& Announcements() override { return reader_; }

 private:
  explicit TerminalMachine(const TerminalOptions& options);
  Status Start();
  void CheckSignals();
  void RenderIfDue();
  // When the page next needs a frame: a change, the next blink phase, or never.
  double NextFrameNeeded(double now);
  void Render(bool force);
  // Draws the cell unless it is already drawn so (force: draw anyway). Returns 0 when
  // nothing was drawn, 1 when only what cannot be seen changed (the foreground of a
  // blank), 2 when the cell looks different.
  int DrawCell(int row, int column, uint8_t code, uint8_t attr, bool hidden, bool force);
  void HandleResize();
  void ReadInput();  // moves every waiting key into Keys()
  void DeliverKeys();
  std::optional<bool> ConsoleCapsLock() const;
  void SendFrame(double now);
  void SleepSeconds(double seconds);

  // --screen-reader. What the game says of the typing and the roulette; the words
  // themselves are left to the screen reader, which reads the page.
  class ReaderAid : public Announcer {
   public:
    void TypingAt(int row, int column) override {
      typing_row = row;
      typing_column = column;
    }
    void Roulette(int row, int column, int width, bool spinning) override {
      held_row = row;
      held_column = column;
      held_width = width;
      held = spinning;
    }
    int typing_row = 0;  // 0: no field open
    int typing_column = 0;
    bool held = false;  // the roulette's cells keep what the terminal shows
    int held_row = 0;
    int held_column = 0;
    int held_width = 0;
  };
  // The page as it is to be drawn: the page itself, or a copy in which a spinning
  // roulette's cells keep what the terminal shows, so a reader hears it once it stops.
  const uint8_t* PageToShow();
  // Before a frame goes out: the cursor visible where the typing is, hidden otherwise.
  void PlaceReaderCursor();

  TerminalOptions options_;
  SoundSwitch sound_{options_.audio};
  TerminalLook look_;
  bool open_ = false;
  void* screen_ = nullptr;    // ncurses' SCREEN, freed when the terminal is given back
  void* keyboard_ = nullptr;  // the pad keys are read through (see Start)
  std::string saved_ctype_;   // the locale's character type, when it had to change
  TerminalKeyDecoder decoder_;
  std::vector<TerminalKey> decoded_;
  std::vector<std::string> told_;  // lines to say once the terminal is given back
  std::string typeahead_;      // typed while the start-up asked the terminal a question
  bool console_ = false;       // a Linux virtual console: its Caps Lock can be read
  bool console_caps_ = false;  // the console's Caps Lock as last seen
  bool too_small_ = false;
  int origin_row_ = 0;
  int origin_column_ = 0;

  // What is on the terminal now: the bytes drawn and the blink phase they were drawn in.
  std::array<uint8_t, kVisibleBytes> shown_{};
  std::array<bool, kVisibleBytes / 2> shown_hidden_{};
  // How each cell was drawn (glyph, attributes, colour pair), and how it looks: a
  // change that cannot be seen (a cleared page over a blank one) is sent with the next
  // frame rather than costing a frame of its own.
  std::array<uint64_t, kVisibleBytes / 2> drawn_as_{};
  std::array<uint64_t, kVisibleBytes / 2> looks_as_{};
  TerminalFrame frame_;         // how a frame reaches the terminal
  bool unsent_ = false;         // cells drawn that no frame has sent yet
  bool holding_clear_ = false;  // starting: the cleared page is sent by Start itself
  double unsent_since_ = 0;
  bool shown_valid_ = false;
  bool blink_visible_ = false;  // the last frame had blinking cells on it
  int blinking_cells_ = 0;      // of shown_, kept up as cells change
  bool last_phase_hidden_ = false;

  double last_frame_ = -1;  // when the last frame was sent
  double last_slot_ = -1;   // when a frame was last due, whether or not one was sent
  double last_poll_ = -1;
  bool echo_pending_ = false;  // keys read that the game may have echoed since
  bool idle_yield_ = true;     // ZEKO_NO_IDLE=1 switches it off, for measurements
  WritePacer pacer_;
  uint64_t frames_ = 0;
  ReaderAid reader_;
  std::array<uint8_t, kVisibleBytes> to_show_{};
  bool reader_cursor_shown_ = false;
};

// The terminal as a front end, opened as every front end is.
OpenedMachine OpenTerminal(const FrontEndOptions& options);

}  // namespace zeko
