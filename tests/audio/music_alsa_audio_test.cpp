// Plays notes through the ALSA output into ALSA's own file plugin, which keeps what
// was written to the device, and reads the tones back from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/alsa_audio.h"
#include "platform/music_notation.h"
#include "tests/audio/three_notes.h"
#include "tests/tone_analysis.h"

namespace zeko {
namespace {

namespace fs = std::filesystem;

// Makes this test's ALSA configuration `name` the only one ALSA reads: the machine's
// own (a sound server's hook, a card) stays out of the test. Its path.
fs::path UseAlsaConfig(const std::string& name) {
  const fs::path conf = fs::temp_directory_path() /
                        ("zeko-alsa-" + std::to_string(::getpid()) + "-" + name + ".conf");
  setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
  return conf;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

TEST(AlsaAudio, PlaysTonesAtTheirPitchesAndNothingAfterSilence) {
  const fs::path raw =
      fs::temp_directory_path() / ("zeko-alsa-" + std::to_string(::getpid()) + ".raw");
  const fs::path conf = UseAlsaConfig("file");
  test::WriteAlsaFileDevice(conf, raw);
  const double opened = SteadySeconds();
  {
    std::unique_ptr<AudioOutput> out = OpenAlsaAudio();
    ASSERT_NE(out, nullptr);
    // Three notes on one timeline, 0.2 s apart, each sounding 0.15 s; a fourth one
    // due after Silence() never sounds.
    const double start = SteadySeconds() + 0.1;
    test::PlayThreeNotes(*out, start);
    out->Play(Tone{start + 1.0, 880, 0.15, 0.2});
    Sleep(start + 0.7 - SteadySeconds());
    out->Silence();
    Sleep(start + 1.4 - SteadySeconds());
  }
  const double closed = SteadySeconds();
  const std::vector<float> samples = test::ReadPcm16File(raw);
  fs::remove(raw);
  fs::remove(conf);
  // The device was written up to the end, well past where the fourth note was due,
  // and no further ahead of the clock than its buffer: a device that never makes the
  // writer wait must not make it spin.
  ASSERT_GT(samples.size(), 48000u * 13 / 10);
  EXPECT_LT(static_cast<double>(samples.size()), (closed - opened + 0.2) * 48000);

  test::ExpectThreeNotes(samples);
}

TEST(AlsaAudio, ASilentSpellLetsTheDeviceRestAndTheNextNoteWakesIt) {
  const fs::path raw =
      fs::temp_directory_path() / ("zeko-alsa-rest-" + std::to_string(::getpid()) + ".raw");
  const fs::path conf = UseAlsaConfig("rest");
  test::WriteAlsaFileDevice(conf, raw);
  const double opened = SteadySeconds();
  {
    std::unique_ptr<AudioOutput> out = OpenAlsaAudio();
    ASSERT_NE(out, nullptr);
    const double start = SteadySeconds() + 0.1;
    out->Play(Tone{start, 440, 0.15, 0.2});
    Sleep(start + 2.5 - SteadySeconds());  // a second after the note the writer rests
    out->Play(Tone{SteadySeconds() + 0.05, 660, 0.15, 0.2});
    Sleep(0.6);
    out->Play(Tone{SteadySeconds() + 0.05, 880, 0.15, 0.2});  // and it still plays
    Sleep(0.4);
  }
  const double closed = SteadySeconds();
  const std::vector<float> samples = test::ReadPcm16File(raw);
  fs::remove(raw);
  fs::remove(conf);
  // Not written while it rested: about a second less than the time it was open.
  EXPECT_LT(static_cast<double>(samples.size()), (closed - opened - 0.8) * 48000);
  const auto heard = test::FindTones(samples, 48000, 0.05f, 48);
  ASSERT_EQ(heard.size(), 3u);
  const double frequencies[] = {440, 660, 880};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(heard[i].frequency, frequencies[i], frequencies[i] * 0.01) << i;
    EXPECT_NEAR((heard[i].end - heard[i].start) / 48000.0, 0.15, 0.005) << i;
  }
}

TEST(AlsaAudio, NoDeviceIsNoOutputAndNothingPrinted) {
  const fs::path conf = UseAlsaConfig("none");
  std::ofstream(conf) << "pcm.!default { type hw card \"NoSuchCard\" }\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(OpenAlsaAudio(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  fs::remove(conf);
}

}  // namespace
}  // namespace zeko
