#include "platform/synth.h"

#include <algorithm>
#include <cmath>

namespace zeko {
namespace {

constexpr double kRampSeconds = 0.002;  // fade at each note edge
constexpr double kLowPassHz = 6000.0;   // takes the sting out of the square's edges
constexpr double kTwoPi = 6.283185307179586;
constexpr float kInaudible = 1e-7f;  // a 16-bit sample's step is 3e-5

}  // namespace

Synth::Synth(int sample_rate, float volume)
    : rate_(sample_rate),
      volume_(volume),
      ramp_step_(static_cast<float>(volume / (kRampSeconds * sample_rate))),
      smoothing_(static_cast<float>(1.0 - std::exp(-kTwoPi * kLowPassHz / sample_rate))) {}

void Synth::Add(int64_t start, int64_t samples, double frequency) {
  if (samples <= 0 || frequency <= 0) return;
  while (!tones_.empty() && tones_.back().start >= start) tones_.pop_back();
  if (!tones_.empty() && tones_.back().end > start) tones_.back().end = start;
  tones_.push_back(Voice{start, start + samples, frequency / rate_});
  // An output that has stopped asking for samples (a device gone mid-game) must not
  // make the game's notes pile up: keep the newest ones only.
  while (tones_.size() > kMaxPending) tones_.pop_front();
}

void Synth::DropPending() {
  while (!tones_.empty() && tones_.back().start > position_) tones_.pop_back();
}

void Synth::Render(float* out, std::size_t count) {
  std::size_t i = 0;
  while (i < count) {
    while (!tones_.empty() && tones_.front().end <= position_) tones_.pop_front();
    const bool sounding = !tones_.empty() && tones_.front().start <= position_;
    // The span until the next start or end: one setting of the target for all of it.
    int64_t span = static_cast<int64_t>(count - i);
    if (!tones_.empty()) {
      const int64_t edge = sounding ? tones_.front().end : tones_.front().start;
      span = std::min(span, edge - position_);
    }
    float target = 0;
    if (sounding) {
      target = volume_;
      step_ = tones_.front().step;
    }
    if (target == 0 && amplitude_ == 0 && filtered_ == 0) {
      // A silent speaker: nothing to compute (most of the game is silence).
      std::fill(out + i, out + i + span, 0.0f);
      i += static_cast<std::size_t>(span);
      phase_ = 0;
      position_ += span;
      continue;
    }
    for (int64_t k = 0; k < span; ++k) {
      if (amplitude_ < target) {
        amplitude_ = std::min(target, amplitude_ + ramp_step_);
      } else if (amplitude_ > target) {
        amplitude_ = std::max(target, amplitude_ - ramp_step_);
      }
      float wave = 0;
      if (amplitude_ > 0) {
        phase_ += step_;
        if (phase_ >= 1.0) phase_ -= 1.0;
        wave = phase_ < 0.5 ? amplitude_ : -amplitude_;
      } else {
        phase_ = 0;  // a silent speaker starts its next note on a fresh cycle
      }
      filtered_ += smoothing_ * (wave - filtered_);
      // The low-pass decays towards zero for ever after a note: far below what 16 bits
      // can show it is zero, before it sinks into denormals, which cost a hundred
      // times as much to compute.
      if (wave == 0 && std::fabs(filtered_) < kInaudible) filtered_ = 0;
      out[i++] = filtered_;
    }
    position_ += span;
  }
}

}  // namespace zeko
