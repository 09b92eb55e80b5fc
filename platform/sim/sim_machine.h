// The simulated machine: a virtual clock that moves only as the program waits,
// a keyboard filled by scripts, the page in memory and a log of every note.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace zeko {

// Keeps what the game announced, for tests and kysreplay; the newest kLimit or more.
class AnnouncementLog : public Announcer {
 public:
  void Announce(std::string_view cp437_text) override;
  void TypingAt(int row, int column) override { typing_ = {row, column}; }
  void Roulette(int, int, int, bool spinning) override { spinning_ = spinning; }

  const std::vector<std::string>& Said() const { return said_; }
  std::size_t Dropped() const { return dropped_; }
  std::pair<int, int> Typing() const { return typing_; }
  bool Spinning() const { return spinning_; }
  static constexpr std::size_t kLimit = 1000;

 private:
  std::vector<std::string> said_;
  std::size_t dropped_ = 0;
  std::pair<int, int> typing_{0, 0};
  bool spinning_ = false;
};

class SimMachine : public Machine {
 public:
  explicit SimMachine(double clock_start = 43200.0);

  double Now() override;
  double SecondsSinceMidnight() override;
  void PollInput() override {}
  void Idle(double) override { Advance(1000); }
  void DirectWrite() override;
  void Sound(const Tone& tone) override;
  void Silence() override;
  // Kept for the tests and kysreplay to look at, and said on stderr as well.
  void Tell(const std::string& line) override {
    told_.push_back(line);
    Machine::Tell(line);
  }
  const std::vector<std::string>& Told() const { return told_; }
  Announcer& Announcements() override { return said_; }
  const AnnouncementLog& Spoken() const { return said_; }

  // Moves virtual time on; the tick hook runs after every move.
  void Advance(int64_t microseconds);
  void SetTickHook(std::function<void()> hook) { tick_ = std::move(hook); }

  // The log of notes, oldest first. It keeps the newest kNoteLogLimit or more, so a
  // long run's memory stays flat; NotesDropped() counts what has gone from its front.
  const std::vector<Tone>& Notes() const { return notes_; }
  std::size_t NotesDropped() const { return notes_dropped_; }
  static constexpr std::size_t kNoteLogLimit = 10000;
  int64_t Microseconds() const { return elapsed_us_; }

 private:
  double start_;
  int64_t elapsed_us_ = 0;
  int64_t write_debt_ns_ = 0;
  std::vector<Tone> notes_;
  std::vector<std::string> told_;
  std::size_t notes_dropped_ = 0;
  std::function<void()> tick_;
  AnnouncementLog said_;
};

}  // namespace zeko
