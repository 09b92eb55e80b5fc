// The background tune on a sound card whose clock runs off the machine's: notes sent
// in top-up batches, samples pulled in device-sized buffers at slightly jittered
// moments, and what comes out read back as tones.
#include "platform/tone_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/tone.h"
#include "tests/tone_analysis.h"

namespace zeko {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kBuffer = 2048;

struct Sent {
  Tone tone;
  int batch;
};

struct Played {
  std::vector<Sent> sent;
  std::vector<float> samples;
};

// `drift`: how much faster the card's clock runs than the machine's (0.008: 0.8 %).
Played PlayTune(double drift, double seconds) {
  ToneScheduler scheduler(kRate);
  Played played;
  // A tune of mixed lengths, played normal (7/8 sounding), topped up ten notes at a
  // time once less than a second is queued, as the game's background tune is.
  const double lengths[] = {0.125, 0.25, 0.125, 0.375, 0.25, 0.125, 0.5};
  const double pitches[] = {392, 440, 494, 523, 587, 659, 698, 784};
  double queued_until = 0.05;
  int note = 0, batch = 0;
  uint32_t jitter_state = 12345;
  std::vector<float> buffer(kBuffer);
  for (std::size_t pulled = 0; pulled < static_cast<std::size_t>(seconds * kRate);
       pulled += kBuffer) {
    // The device asks for samples as its own clock says; the thread runs a little late.
    jitter_state = jitter_state * 1664525u + 1013904223u;
    const double late = static_cast<double>(jitter_state >> 8) / (1u << 24) * 0.003;
    const double now = static_cast<double>(pulled) / kRate / (1 + drift) + late;
    if (queued_until - now < 1.0) {
      ++batch;
      for (int i = 0; i < 10; ++i, ++note) {
        const double length = lengths[note % 7];
        const Tone tone{queued_until, pitches[note % 8], length * 7 / 8, length};
        played.sent.push_back({tone, batch});
        scheduler.Play(tone);
        queued_until += length;
      }
    }
    scheduler.Fill(buffer.data(), buffer.size(), now);
    played.samples.insert(played.samples.end(), buffer.begin(), buffer.end());
  }
  return played;
}

TEST(ToneScheduler, DriftIsTakenUpEvenlyWithoutGapsAtTopUps) {
  for (const double drift : {0.0, 0.003, 0.01, -0.01}) {
    SCOPED_TRACE(drift);
    const Played played = PlayTune(drift, 60);
    const auto heard = test::FindTones(played.samples, kRate, 0.05f, 48);
    // The notes whose whole length fits in what was rendered.
    const std::size_t count = heard.size() - 1;
    ASSERT_GE(count, 200u);
    ASSERT_LE(count, played.sent.size());
    // Heard onset intervals against those sent: the card's drift taken up as a tempo a
    // little off at every note; a top-up boundary must keep that tempo as any other.
    std::vector<double> deviation(count - 1), tempo;
    for (std::size_t i = 0; i + 1 < count; ++i) {
      const double interval = played.sent[i + 1].tone.start - played.sent[i].tone.start;
      deviation[i] = static_cast<double>(heard[i + 1].start - heard[i].start) / kRate - interval;
      if (played.sent[i + 1].batch == played.sent[i].batch)
        tempo.push_back(deviation[i] / interval);
    }
    std::sort(tempo.begin(), tempo.end());
    const double usual = tempo[tempo.size() / 2];
    double worst_stretch = 0, worst_topup = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
      const double interval = played.sent[i + 1].tone.start - played.sent[i].tone.start;
      worst_stretch = std::max(worst_stretch, std::fabs(deviation[i]) / interval);
      if (played.sent[i + 1].batch != played.sent[i].batch) {
        worst_topup = std::max(worst_topup, std::fabs(deviation[i] - usual * interval));
      }
    }
    EXPECT_LE(worst_stretch, 0.02) << "a note played more than 2 % slower or faster";
    EXPECT_NEAR(usual, drift, 0.001) << "the tempo does not follow the card's clock";
    EXPECT_LE(worst_topup, 0.002) << "a top-up heard as a gap or an overlap";
    // And the tune keeps time with the machine: the last note is heard when the machine
    // sent it, a buffer later (a note due now starts in the next buffer).
    const double heard_at = static_cast<double>(heard[count - 1].start) / kRate / (1 + drift);
    EXPECT_NEAR(heard_at - static_cast<double>(kBuffer) / kRate, played.sent[count - 1].tone.start,
                0.015);
  }
}

}  // namespace
}  // namespace zeko
