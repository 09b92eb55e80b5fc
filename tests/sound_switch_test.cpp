// Ctrl+P's switch between a front end and its sound output.
#include "platform/sound_switch.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeko {
namespace {

struct Recorder : AudioOutput {
  void Play(const Tone& tone) override { played.push_back(tone.start); }
  void Silence() override { ++silenced; }
  std::vector<double> played;
  int silenced = 0;
};

TEST(SoundSwitch, OffStopsWhatIsQueuedAndDropsNotesUntilOnAgain) {
  Recorder out;
  SoundSwitch sound(&out);
  Tone tone{};
  tone.start = 1;
  sound.Play(tone);
  sound.Toggle();
  EXPECT_FALSE(sound.On());
  EXPECT_EQ(out.silenced, 1);
  tone.start = 2;
  sound.Play(tone);
  sound.Toggle();
  tone.start = 3;
  sound.Play(tone);
  EXPECT_EQ(out.played, (std::vector<double>{1, 3}));
  EXPECT_EQ(out.silenced, 1);  // turning it on stops nothing

  SoundSwitch none(nullptr);  // no sound device: the switch still works
  none.Play(tone);
  none.Toggle();
  EXPECT_FALSE(none.On());
}

}  // namespace
}  // namespace zeko
