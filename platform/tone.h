// A note as the tone generator hands it to a sound output: when it starts (on the
// machine's monotonic clock), its pitch (0 for a rest) and how long it sounds and lasts.
#pragma once

namespace zeko {

struct Tone {
  double start = 0;      // seconds, on Machine::Now()
  double frequency = 0;  // Hz; 0 is a rest
  double sounding = 0;   // seconds of tone (staccato and normal leave a gap)
  double length = 0;     // seconds until the next note may start
};

}  // namespace zeko
