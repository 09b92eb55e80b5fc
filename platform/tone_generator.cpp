#include "platform/tone_generator.h"

#include <algorithm>

namespace zeko {

ToneGenerator::ToneGenerator(Machine& machine) : machine_(machine) {}

void ToneGenerator::Play(std::string_view text, const std::vector<std::string>& references) {
  const std::vector<MusicNote> notes = ParseMusic(text, settings_, references);
  const double now = machine_.Now();
  // A note asked for within a few milliseconds of the last one's end follows it
  // without a gap: the flow's own polling must not stretch a typed line's pace.
  const double from = now - timeline_end_ < kJoinSeconds ? timeline_end_ : now;
  double foreground_end = 0;
  for (const MusicNote& note : notes) {
    const double start = std::max(from, timeline_end_);
    machine_.Sound(Tone{start, note.frequency, note.sounding, note.length});
    timeline_end_ = start + note.length;
    if (note.background) {
      background_starts_.push_back(start);
    } else {
      foreground_end = timeline_end_;
    }
  }
  // One speaker: a foreground text waits for what was queued before it, then for itself.
  while (machine_.Now() < foreground_end) {
    machine_.PollInput();
    machine_.Idle(foreground_end);
  }
}

int ToneGenerator::QueuedNotes() {
  const double now = machine_.Now();
  while (!background_starts_.empty() && background_starts_.front() <= now) {
    background_starts_.pop_front();
  }
  return static_cast<int>(background_starts_.size());
}

double ToneGenerator::QueuedBelowAt(int count) {
  const auto queued = static_cast<std::ptrdiff_t>(QueuedNotes());
  if (count < 1 || queued < count) return kNoDeadline;
  return background_starts_[static_cast<std::size_t>(queued - count)];
}

}  // namespace zeko
