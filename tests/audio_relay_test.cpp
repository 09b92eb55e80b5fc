// The sound output opening beside the game: notes played before the device is open
// are handed over with their own times, none is lost or played twice.
#include "platform/audio/audio_relay.h"

#include <gtest/gtest.h>

#include <future>
#include <new>
#include <system_error>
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

// Sound is optional: an opening that fails in any way leaves the game silent, with
// nothing held for a device that never comes, and never ends the program.
TEST(AudioRelay, AnOpeningThatFailsInAnyWayIsSilence) {
  const struct {
    const char* what;
    std::unique_ptr<AudioOutput> (*open)();
  } cases[] = {
      {"no device", [] { return std::unique_ptr<AudioOutput>(); }},
      {"no thread for the device",
       []() -> std::unique_ptr<AudioOutput> {
         throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
       }},
      {"no memory", []() -> std::unique_ptr<AudioOutput> { throw std::bad_alloc(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AudioRelay relay;
    relay.OpenInBackground(c.open);
    relay.Close();
    relay.Play(At(1));  // nothing to play it on, nothing kept for later
    relay.Silence();
    relay.OpenInBackground(c.open);  // a second try (a restart) is as quiet
    relay.Close();
  }
}

}  // namespace
}  // namespace zeko
