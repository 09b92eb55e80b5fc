// The sound output opening beside the game: notes played before the device is open
// are handed over with their own times, none is lost or played twice.
#include "platform/audio/audio_relay.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace zeko {
namespace {

struct Recorder : AudioOutput {
  explicit Recorder(std::vector<double>* heard) : heard(heard) {}
  void Play(const Tone& tone) override { heard->push_back(tone.start); }
  void Silence() override { heard->push_back(-1); }
  std::vector<double>* heard;
};

Tone At(double start) { return Tone{start, 440, 0.1, 0.1}; }

// The device opens into `heard` once `go` is set.
void OpenWhenLetGo(AudioRelay& relay, std::vector<double>& heard, std::promise<void>& go) {
  relay.OpenInBackground([&heard, ready = go.get_future().share()] {
    ready.wait();
    return std::make_unique<Recorder>(&heard);
  });
}

TEST(AudioRelay, NotesBeforeTheDeviceOpensAreHandedOverInOrder) {
  std::vector<double> heard;
  std::promise<void> go;
  AudioRelay relay;
  OpenWhenLetGo(relay, heard, go);
  relay.Play(At(1));
  relay.Play(At(2));
  go.set_value();
  relay.Close();  // waits for the opening; the device is dropped after it
  EXPECT_EQ(heard, (std::vector<double>{1, 2}));
}

TEST(AudioRelay, SilenceDropsTheNotesHeldSoFar) {
  std::vector<double> heard;
  std::promise<void> go;
  AudioRelay relay;
  OpenWhenLetGo(relay, heard, go);
  relay.Play(At(1));
  relay.Silence();
  relay.Play(At(2));
  go.set_value();
  relay.Close();
  EXPECT_EQ(heard, (std::vector<double>{2}));
}

}  // namespace
}  // namespace zeko
