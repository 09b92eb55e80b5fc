// The speaker's voice in software: square-wave tones rendered to samples. Time is
// counted in samples, so a tune keeps its tempo however long it plays; every edge
// is softened (a short amplitude ramp at each start and end, a gentle low-pass on
// the wave) so notes neither click nor pop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace zeko {

class Synth {
 public:
  explicit Synth(int sample_rate, float volume = 0.25f);

  // Samples rendered so far: the sample clock.
  int64_t Position() const { return position_; }

  // A tone sounding from sample `start` for `samples` samples. Tones come in order of
  // their start; one that starts before the previous one ends cuts that one short.
  void Add(int64_t start, int64_t samples, double frequency);
  // Forgets the tones that have not started yet; the one sounding rings out.
  void DropPending();
  // Tones added and not yet finished; at most kMaxPending (the game queues a few dozen).
  std::size_t Pending() const { return tones_.size(); }
  // Nothing sounding, nothing to come and the speaker at rest: every sample from here
  // on is zero until a tone is added.
  bool Quiet() const { return tones_.empty() && amplitude_ == 0 && filtered_ == 0; }
  static constexpr std::size_t kMaxPending = 4096;

  // The next `count` samples, in -1..1; moves the sample clock on.
  void Render(float* out, std::size_t count);

 private:
  struct Voice {
    int64_t start, end;
    double step;  // cycles per sample
  };

  int rate_;
  float volume_;
  float ramp_step_;  // amplitude change per sample at an edge
  float smoothing_;  // one-pole low-pass coefficient
  std::deque<Voice> tones_;
  int64_t position_ = 0;
  double phase_ = 0;  // 0..1 within the current cycle
  double step_ = 0;   // of the tone sounding or ringing out
  float amplitude_ = 0;
  float filtered_ = 0;
};

}  // namespace zeko
