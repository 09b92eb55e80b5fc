// Plays notes through zeko_audio with SDL's disk driver, which writes the real output
// to a file, and reads the tones back from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/sdl_audio.h"
#include "platform/music_notation.h"
#include "tests/tone_analysis.h"

namespace zeko {
namespace {

TEST(SdlAudio, PlaysTonesAtTheirPitchesThroughTheDiskDriver) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("zeko-audio-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  const double frequencies[] = {NoteFrequency(3, 9), NoteFrequency(2, 0), NoteFrequency(4, 4)};
  {
    std::unique_ptr<AudioOutput> out = OpenSdlAudio();
    ASSERT_NE(out, nullptr);
    // Three notes on one timeline, 0.2 s apart, each sounding 0.15 s.
    const double start = SteadySeconds() + 0.1;
    for (int i = 0; i < 3; ++i) out->Play(Tone{start + 0.2 * i, frequencies[i], 0.15, 0.2});
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s / 32768.0f);
  std::filesystem::remove(file);
  ASSERT_GT(samples.size(), 48000u / 2);

  const auto heard = test::FindTones(samples, 48000, 0.05f, 48);
  ASSERT_EQ(heard.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(heard[i].frequency, frequencies[i], frequencies[i] * 0.01) << i;
    EXPECT_NEAR((heard[i].end - heard[i].start) / 48000.0, 0.15, 0.005) << i;
  }
  // Notes that follow one another keep their spacing to the sample.
  EXPECT_NEAR((heard[1].start - heard[0].start) / 48000.0, 0.2, 0.002);
  EXPECT_NEAR((heard[2].start - heard[1].start) / 48000.0, 0.2, 0.002);
}

TEST(SdlAudio, NoDeviceIsNoOutput) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(OpenSdlAudio(), nullptr);
}

TEST(SdlAudio, LookingForADeviceLeavesStderrClean) {
  // Whatever this machine has (often no sound card at all, where ALSA complains).
  unsetenv("SDL_AUDIODRIVER");
  testing::internal::CaptureStderr();
  {
    std::unique_ptr<AudioOutput> out = OpenSdlAudio();
    if (out) out->Play(Tone{SteadySeconds(), 440, 0.01, 0.01});
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace zeko
