#include "platform/tone_scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zeko {
namespace {

// Notes that follow one another are placed end to end on the sample clock. The sound
// card's clock and the machine's drift apart (SDL's disk driver by about 1 %); once
// they are further apart than the dead band, each note is played a little slower or
// faster (its sound and its silence alike, by at most kMaxStretch and
// kMaxStretchSeconds) until they agree again: no gap and no overlap between notes,
// no note cut or delayed. Only a stall longer than kResyncSeconds (the device
// stopped) places the next note by the clock again.
constexpr double kDeadBandSeconds = 0.010;
constexpr double kMaxStretch = 0.02;
constexpr double kMaxStretchSeconds = 0.003;
constexpr double kResyncSeconds = 0.5;

}  // namespace

ToneScheduler::ToneScheduler(int sample_rate) : rate_(sample_rate), synth_(sample_rate) {}

void ToneScheduler::Play(const Tone& tone) {
  if (!anchored_) {
    early_.push_back(tone);
    return;
  }
  Place(tone);
}

void ToneScheduler::Silence() {
  early_.clear();
  synth_.DropPending();
  chained_ = false;
}

void ToneScheduler::Fill(float* out, std::size_t count, double now) {
  synth_.Render(out, count);
  anchor_time_ = now;
  anchor_sample_ = synth_.Position();
  if (!anchored_) {
    anchored_ = true;
    for (const Tone& t : early_) Place(t);
    early_.clear();
  }
}

int64_t ToneScheduler::ByClock(double time) const {
  return anchor_sample_ + std::llround((time - anchor_time_) * rate_);
}

// A tone's place on the sample clock: end to end with the note it follows on the
// machine's timeline, drift taken up a little at a time (see kDeadBandSeconds).
void ToneScheduler::Place(const Tone& tone) {
  const bool follows = chained_ && std::fabs(tone.start - chain_end_) < 1e-6;
  const int64_t slot = std::max<int64_t>(1, std::llround(tone.length * rate_));
  int64_t start = follows ? chain_end_sample_ : ByClock(tone.start);
  int64_t stretch = 0;
  if (follows) {
    // Positive: the sound card is ahead of the machine's clock (it plays faster); the
    // note is lengthened so that the two fall back into step.
    const int64_t drift = ByClock(tone.start) - start;
    if (std::abs(drift) > kResyncSeconds * rate_) {
      start = ByClock(tone.start);
    } else if (std::abs(drift) > kDeadBandSeconds * rate_) {
      const auto most = static_cast<int64_t>(
          std::min(kMaxStretch * static_cast<double>(slot), kMaxStretchSeconds * rate_));
      stretch = std::clamp(drift, -most, most);
    }
  }
  start = std::max(start, synth_.Position());
  const int64_t length = slot + stretch;
  const int64_t sounding =
      std::min<int64_t>(length, std::llround(tone.sounding * rate_ * static_cast<double>(length) /
                                             static_cast<double>(slot)));
  chained_ = true;
  chain_end_ = tone.start + tone.length;
  chain_end_sample_ = start + length;
  if (sounding > 0 && tone.frequency > 0) synth_.Add(start, sounding, tone.frequency);
}

}  // namespace zeko
