// The tone generator's notes placed on a sound device's sample clock. Every sound
// output (SDL's device, the browser's audio) renders through one of these, so they
// all sound and keep time alike. Not thread-safe: its owner locks around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/synth.h"
#include "platform/tone.h"

namespace zeko {

class ToneScheduler {
 public:
  explicit ToneScheduler(int sample_rate);

  // A note to sound at tone.start on the machine's clock. Before the first Fill there
  // is no sample clock yet: the note waits for it.
  void Play(const Tone& tone);
  // Drops every note that has not started yet.
  void Silence();
  // The next `count` samples (-1..1). `now` is the machine's clock as they are handed
  // over: a note due now starts in the next buffer.
  void Fill(float* out, std::size_t count, double now);
  int SampleRate() const { return rate_; }
  // Nothing sounds and nothing is to come: an output may stop feeding its device.
  bool Quiet() const { return early_.empty() && synth_.Quiet(); }
  // The output has stopped feeding its device (the sample clock stands still until it
  // starts again): notes wait for the next Fill to be placed by the clock.
  void Pause();

 private:
  int64_t ByClock(double time) const;
  void NoteRate();
  void Place(const Tone& tone);

  // The sound card's sample clock against the machine's, sampled now and then.
  struct RateMark {
    double time;
    int64_t sample;
  };

  int rate_;
  Synth synth_;
  bool anchored_ = false;
  double anchor_time_ = 0;
  int64_t anchor_sample_ = 0;
  std::deque<RateMark> rate_marks_;
  double card_ratio_ = 1;  // the card's rate against its nominal one, as measured
  std::vector<Tone> early_;
  bool chained_ = false;
  double chain_end_ = 0;          // where the last note placed ends, on the machine's clock
  int64_t chain_end_sample_ = 0;  // and on the sample clock
};

}  // namespace zeko
