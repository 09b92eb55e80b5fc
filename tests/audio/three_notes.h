// The three notes both sound outputs' tests play: on one timeline, 0.2 s apart, each
// sounding 0.15 s; and the check that a capture holds them as played.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio_output.h"
#include "platform/music_notation.h"
#include "tests/tone_analysis.h"

namespace zeko::test {

inline const double kThreeNotes[] = {NoteFrequency(3, 9), NoteFrequency(2, 0), NoteFrequency(4, 4)};

inline void PlayThreeNotes(AudioOutput& out, double start) {
  for (int i = 0; i < 3; ++i) out.Play(Tone{start + 0.2 * i, kThreeNotes[i], 0.15, 0.2});
}

// Each note at its pitch and length, and notes that follow one another keep their
// spacing to the sample.
inline void ExpectThreeNotes(const std::vector<float>& samples) {
  const auto heard = FindTones(samples, 48000, 0.05f, 48);
  ASSERT_EQ(heard.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(heard[i].frequency, kThreeNotes[i], kThreeNotes[i] * 0.01) << i;
    EXPECT_NEAR(static_cast<double>(heard[i].end - heard[i].start) / 48000.0, 0.15, 0.005) << i;
  }
  EXPECT_NEAR(static_cast<double>(heard[1].start - heard[0].start) / 48000.0, 0.2, 0.002);
  EXPECT_NEAR(static_cast<double>(heard[2].start - heard[1].start) / 48000.0, 0.2, 0.002);
}

}  // namespace zeko::test
