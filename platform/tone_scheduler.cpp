#include "platform/tone_scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zeko {
namespace {

// Notes that follow one another are placed end to end on the sample clock. The sound
// card's clock and the machine's drift apart (SDL's disk driver by about 1 %, a real
// card by far less): the card's rate is measured against the machine's clock over the
// last kRateWindow seconds, and every note is played that much slower or faster (its
// sound and its silence alike, by at most kMaxStretch of its length), with a small
// share of what is still out of step added (kCatchUp). The tune then keeps the card's
// tempo evenly, a top-up like any other note: no gap and no overlap between notes, no
// note cut or delayed. Only a stall longer than kResyncSeconds (the device stopped)
// places the next note by the clock again.
constexpr double kMaxStretch = 0.02;
constexpr double kCatchUp = 0.1;
constexpr double kMaxCatchUp = 0.005;
constexpr double kResyncSeconds = 0.5;
constexpr double kRateWindow = 20.0;
constexpr double kRateSampleEvery = 0.5;
constexpr double kRateMinSpan = 1.0;
constexpr double kRateLimit = 0.05;  // beyond 5 % it is a stall, not a clock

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

void ToneScheduler::Pause() {
  anchored_ = false;
  chained_ = false;
  // The card's rate is kept; only the marks taken before the pause would mislead.
  rate_marks_.clear();
}

void ToneScheduler::Fill(float* out, std::size_t count, double now) {
  synth_.Render(out, count);
  anchor_time_ = now;
  anchor_sample_ = synth_.Position();
  NoteRate();
  if (!anchored_) {
    anchored_ = true;
    for (const Tone& t : early_) Place(t);
    early_.clear();
  }
}

void ToneScheduler::NoteRate() {
  if (!rate_marks_.empty() && anchor_time_ - rate_marks_.back().time < kRateSampleEvery) return;
  rate_marks_.push_back({anchor_time_, anchor_sample_});
  while (anchor_time_ - rate_marks_.front().time > kRateWindow) rate_marks_.pop_front();
  const RateMark& first = rate_marks_.front();
  const double span = anchor_time_ - first.time;
  if (span < kRateMinSpan) return;
  const double ratio =
      static_cast<double>(anchor_sample_ - first.sample) / (span * static_cast<double>(rate_));
  if (std::fabs(ratio - 1) > kRateLimit) {
    // The device stalled or skipped: measure afresh from here.
    rate_marks_.clear();
    rate_marks_.push_back({anchor_time_, anchor_sample_});
    card_ratio_ = 1;
    return;
  }
  card_ratio_ = ratio;
}

int64_t ToneScheduler::ByClock(double time) const {
  return anchor_sample_ + std::llround((time - anchor_time_) * rate_ * card_ratio_);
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
    // note is lengthened so that the two keep in step.
    const int64_t behind = ByClock(tone.start) - start;
    if (std::abs(behind) > kResyncSeconds * rate_) {
      start = ByClock(tone.start);
    } else {
      const auto most = static_cast<int64_t>(kMaxStretch * static_cast<double>(slot));
      const double catch_up = std::clamp(kCatchUp * static_cast<double>(behind),
                                         -kMaxCatchUp * static_cast<double>(slot),
                                         kMaxCatchUp * static_cast<double>(slot));
      const double wanted = (card_ratio_ - 1) * static_cast<double>(slot) + catch_up;
      stretch = std::clamp(static_cast<int64_t>(std::llround(wanted)), -most, most);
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
