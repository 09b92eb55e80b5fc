#include "platform/sim/sim_machine.h"

#include <cmath>

namespace zeko {

void AnnouncementLog::Announce(std::string_view cp437_text) {
  if (said_.size() >= 2 * kLimit) {
    const auto cut = static_cast<std::ptrdiff_t>(said_.size() - kLimit);
    said_.erase(said_.begin(), said_.begin() + cut);
    dropped_ += static_cast<std::size_t>(cut);
  }
  said_.emplace_back(cp437_text);
}

SimMachine::SimMachine(double clock_start) : start_(clock_start) {}

double SimMachine::Now() { return start_ + static_cast<double>(elapsed_us_) / 1e6; }

double SimMachine::SecondsSinceMidnight() { return std::fmod(Now(), 86400.0); }

void SimMachine::DirectWrite() {
  // Charged in nanoseconds so the pacing adds up exactly, moved on in whole microseconds.
  write_debt_ns_ += static_cast<int64_t>(kDirectWriteSeconds * 1e9);
  if (write_debt_ns_ >= 1000) {
    const int64_t us = write_debt_ns_ / 1000;
    write_debt_ns_ -= us * 1000;
    Advance(us);
  }
}

void SimMachine::Sound(const Tone& tone) {
  if (notes_.size() >= 2 * kNoteLogLimit) {
    // Dropped in halves so each note is moved at most once on average.
    const auto cut = static_cast<std::ptrdiff_t>(notes_.size() - kNoteLogLimit);
    notes_.erase(notes_.begin(), notes_.begin() + cut);
    notes_dropped_ += static_cast<std::size_t>(cut);
  }
  notes_.push_back(tone);
}

void SimMachine::Silence() {
  const double now = Now();
  std::erase_if(notes_, [now](const Tone& t) { return t.start > now; });
}

void SimMachine::Advance(int64_t microseconds) {
  elapsed_us_ += microseconds;
  if (tick_) tick_();
}

}  // namespace zeko
