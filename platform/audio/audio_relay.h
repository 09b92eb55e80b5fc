// Hands the game's notes on to the sound output, which opens beside the game: the
// first frame never waits for a sound system to be found. Notes played before the
// device is open are kept and handed over with their times, so the title tune
// starts where it would have been by then.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio_output.h"

namespace zeko {

class AudioRelay : public AudioOutput {
 public:
  AudioRelay() = default;
  ~AudioRelay() override { Close(); }
  AudioRelay(const AudioRelay&) = delete;
  AudioRelay& operator=(const AudioRelay&) = delete;

  // Runs `open` on a thread of its own; what it returns (nullptr: no sound) takes over.
  // No thread, or an `open` that throws, is no sound.
  void OpenInBackground(std::function<std::unique_ptr<AudioOutput>()> open);
  // Waits for the opening, then drops the output (the device closes).
  void Close();

  void Play(const Tone& tone) override;
  void Silence() override;

  // Notes kept while the device opens; a device that takes longer than the tune's
  // first few top-ups loses the oldest ones, not the memory.
  static constexpr std::size_t kHeldLimit = 4096;

 private:
  void Attach(std::unique_ptr<AudioOutput> output);

  std::mutex mutex_;
  std::unique_ptr<AudioOutput> output_;
  bool settled_ = false;  // the opening has ended, with or without a device
  std::vector<Tone> held_;
  std::thread opener_;
};

}  // namespace zeko
