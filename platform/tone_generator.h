// The speaker's tone generator: plays texts in the music notation, in the
// foreground (returns when sounded) or the background (queued, returns at once),
// with player settings that carry over from one text to the next. All notes share
// one timeline, as one speaker does: a text starts where the queued notes end.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/music_notation.h"

namespace zeko {

class ToneGenerator {
 public:
  explicit ToneGenerator(Machine& machine);

  // Plays a music text (notation in platform/music_notation.h). "X" + ReferenceText(n)
  // plays references[n] at that point (the joined tune texts are handed over this way).
  // Every note goes to Machine::Sound when queued. Foreground notes are waited for with
  // Machine::Idle, which serves no trap. Throws MusicError for a malformed text.
  void Play(std::string_view text, const std::vector<std::string>& references = {});
  // Background notes and rests that have not started to sound yet.
  int QueuedNotes();
  // When QueuedNotes() will fall below `count` (kNoDeadline when it already has, or
  // nothing is queued): a waiting game sleeps until then to top the tune up in time.
  double QueuedBelowAt(int count);

  // How late after the previous note's end a new text may come and still follow it.
  static constexpr double kJoinSeconds = 0.005;

 private:
  Machine& machine_;
  MusicSettings settings_;
  std::deque<double> background_starts_;  // start times of background notes not yet begun
  double timeline_end_ = 0;               // when the last queued note ends
};

}  // namespace zeko
