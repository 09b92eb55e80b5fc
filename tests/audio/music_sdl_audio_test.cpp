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
#include "tests/audio/three_notes.h"
#include "tests/tone_analysis.h"

namespace zeko {
namespace {

TEST(SdlAudio, PlaysTonesAtTheirPitchesThroughTheDiskDriver) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("zeko-audio-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    std::unique_ptr<AudioOutput> out = OpenSdlAudio();
    ASSERT_NE(out, nullptr);
    // Three notes on one timeline, 0.2 s apart, each sounding 0.15 s.
    const double start = SteadySeconds() + 0.1;
    test::PlayThreeNotes(*out, start);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  const std::vector<float> samples = test::ReadPcm16File(file);
  std::filesystem::remove(file);
  ASSERT_GT(samples.size(), 48000u / 2);

  test::ExpectThreeNotes(samples);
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
