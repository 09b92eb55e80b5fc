#include "platform/tone_scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zeko {
namespace {

// Notes that follow one another keep their sample count; if the two clocks have
// drifted further apart than this, the next note is placed by the clock again.
constexpr double kMaxDriftSeconds = 0.05;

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

// A tone's place on the sample clock. Notes that follow one another on the machine's
// timeline are counted from the first of them, so the tempo never drifts.
void ToneScheduler::Place(const Tone& tone) {
  const bool follows = chained_ && std::fabs(tone.start - chain_end_) < 1e-6;
  const int64_t counted = chain_sample_ + std::llround((tone.start - chain_time_) * rate_);
  if (!follows || std::abs(counted - ByClock(tone.start)) > kMaxDriftSeconds * rate_) {
    chain_time_ = tone.start;
    chain_sample_ = std::max(ByClock(tone.start), synth_.Position());
    chained_ = true;
  }
  const int64_t start = chain_sample_ + std::llround((tone.start - chain_time_) * rate_);
  const int64_t end =
      chain_sample_ + std::llround((tone.start + tone.sounding - chain_time_) * rate_);
  chain_end_ = tone.start + tone.length;
  if (end <= synth_.Position()) return;  // wholly in the past
  const int64_t from = std::max(start, synth_.Position());
  synth_.Add(from, end - from, tone.frequency);
}

}  // namespace zeko
