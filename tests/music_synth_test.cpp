/*
 * Renders tones to samples and measures what can be heard in them. Add queues a tone by start
 * sample, length in samples and frequency, and Render produces the next stretch of output from
 * wherever the previous call stopped. FindTones then recovers pitch, start and end from the
 * samples, so the checks apply to the sound itself and not to the synth's bookkeeping.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/music_notation.h"
#include "platform/synth.h"
#include "show/music.h"
#include "tests/tone_analysis.h"

namespace zeko {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kBuffer = 1024;  // what the sound device asks for at a time
constexpr float kVolume = 0.25f;

std::vector<float> RenderAll(Synth& synth, double seconds) {
  // Rounds down to whole buffers and adds one, so the end is covered: 0.5 s is 24000 samples and
  // becomes 24 buffers, 24576 samples.
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate) / kBuffer * kBuffer +
                             kBuffer);
  for (std::size_t at = 0; at < samples.size(); at += kBuffer) {
    synth.Render(samples.data() + at, kBuffer);
  }
  return samples;
}

TEST(Synth, RendersTheCorrectJingleAtEveryPitchAndLength) {
  MusicSettings settings;
  const std::vector<MusicNote> notes = ParseMusic(kCorrectJingle, settings);
  ASSERT_EQ(notes.size(), 10u);
  Synth synth(kRate, kVolume);
  const double lead = 0.05;
  double t = lead;
  for (const MusicNote& n : notes) {
    // The tone lasts for the sounding part, while t moves on by the full length. The difference is
    // the silence that separates one note from the next.
    synth.Add(std::llround(t * kRate), std::llround(n.sounding * kRate), n.frequency);
    t += n.length;
  }
  const std::vector<float> samples = RenderAll(synth, t + 0.1);
  const auto heard = test::FindTones(samples, kRate, kVolume * 0.3f, kRate / 1000);
  ASSERT_EQ(heard.size(), notes.size());
  t = lead;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const MusicNote& n = notes[i];
    const auto start = static_cast<double>(heard[i].start) / kRate;
    const auto end = static_cast<double>(heard[i].end) / kRate;
    EXPECT_NEAR(heard[i].frequency, n.frequency, n.frequency * 0.01) << "note " << i;
    // Allows one buffer of error, about 21 ms.
    EXPECT_NEAR(start, t, double(kBuffer) / kRate) << "note " << i;
    EXPECT_NEAR(end - start, n.sounding, double(kBuffer) / kRate) << "note " << i;
    // Soft edges: silence before the start, a fade rather than a step at either end.
    const auto first = static_cast<std::size_t>(std::llround(t * kRate));
    EXPECT_LT(std::fabs(samples[first]), kVolume * 0.1f) << "note " << i;
    const auto fade = static_cast<std::size_t>(std::llround((t + n.sounding) * kRate));
    // The fade runs past the nominal end: sound remains 10 samples later but is below 1% of the
    // volume after 240 samples, or 5 ms.
    EXPECT_GT(std::fabs(samples[fade + 10]), 0.0f) << "note " << i;
    EXPECT_LT(std::fabs(samples[fade + kRate / 200]), kVolume * 0.01f) << "note " << i;
    t += n.length;
  }
}

TEST(Synth, DroppingPendingTonesLetsTheSoundingOneRingOut) {
  Synth synth(kRate, kVolume);
  synth.Add(0, kRate / 10, 440);
  synth.Add(kRate / 5, kRate / 10, 660);
  synth.Add(2 * kRate / 5, kRate / 10, 880);
  std::vector<float> head(kRate / 20);
  // Stops halfway through the first tone, 2400 of its 4800 samples, so the other two are still
  // waiting when they are dropped.
  synth.Render(head.data(), head.size());
  synth.DropPending();
  EXPECT_EQ(synth.Pending(), 1u);
  const std::vector<float> rest = RenderAll(synth, 0.6);
  const auto heard = test::FindTones(rest, kRate, kVolume * 0.3f, kRate / 1000);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(static_cast<double>(heard[0].end), kRate / 10 - kRate / 20, kRate / 500.0);
  EXPECT_EQ(synth.Position(), static_cast<int64_t>(head.size() + rest.size()));
}

TEST(Synth, AfterANoteTheSpeakerFallsToExactSilence) {
  // The low-pass decays towards zero: left alone it sinks into subnormal floats, each
  // of which costs the audio thread a hundred times an ordinary sample.
  Synth synth(kRate, kVolume);
  synth.Add(0, kRate / 10, 440);
  const std::vector<float> out = RenderAll(synth, 0.5);
  // The tone must be audible halfway through, or a synth that rendered nothing would pass the
  // silence check.
  ASSERT_NE(out[kRate / 20], 0.0f);
  const std::size_t quiet_from = kRate / 10 + kRate / 100;  // the ramp and the filter's tail
  for (std::size_t i = 0; i < out.size(); ++i) {
    ASSERT_NE(std::fpclassify(out[i]), FP_SUBNORMAL) << "sample " << i;
    if (i >= quiet_from) {
      ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    }
  }
}

TEST(Synth, AStalledOutputKeepsOnlyTheNewestTones) {
  // Nothing renders (the device stopped), while a long game keeps queuing notes.
  Synth synth(kRate, kVolume);
  const int64_t note = kRate / 10;
  // Queues three times the limit without a single Render call, so only the cap can keep the queue
  // from growing.
  for (int64_t i = 0; i < 3 * static_cast<int64_t>(Synth::kMaxPending); ++i) {
    synth.Add(i * note, note, 440.0 + static_cast<double>(i % 12));
  }
  EXPECT_EQ(synth.Pending(), Synth::kMaxPending);
}

}  // namespace
}  // namespace zeko
