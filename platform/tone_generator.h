// The speaker's tone generator: plays texts in the music notation, in the
// foreground (returns when sounded) or the background (queued, returns at once),
// with player settings that carry over from one text to the next.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace zeko {

class ToneGenerator {
 public:
  explicit ToneGenerator(Machine& machine);

  // Plays a music text. "X" followed by a reference number n plays references[n]
  // at that point (the joined tune texts are handed over this way).
  void Play(std::string_view text, const std::vector<std::string>& references = {});
  // Notes and rests queued in the background that have not started to sound yet.
  int QueuedNotes();

 private:
  Machine& machine_;
  std::deque<double> background_starts_;  // start times of background notes not yet begun
  double timeline_end_ = 0;               // when the last queued note ends
};

}  // namespace zeko
