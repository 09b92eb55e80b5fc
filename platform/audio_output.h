// Where a real machine's notes go to be heard. The terminal and window front ends
// hand every Tone to one of these; without a sound device they keep none.
#pragma once

#include "platform/tone.h"

namespace zeko {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A note to sound at tone.start (seconds on the machine's monotonic clock).
  virtual void Play(const Tone& tone) = 0;
  // Drops every note that has not started yet.
  virtual void Silence() = 0;
};

}  // namespace zeko
