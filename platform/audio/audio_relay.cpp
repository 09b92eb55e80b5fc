#include "platform/audio/audio_relay.h"

#include <exception>

#include "platform/background_thread.h"

namespace zeko {

void AudioRelay::OpenInBackground(std::function<std::unique_ptr<AudioOutput>()> open) {
  Close();
  {
    std::lock_guard lock(mutex_);
    settled_ = false;
  }
  // Sound is optional: a thread that cannot start (a thread or memory limit, as in a
  // container) or an opening that fails in any way leaves the game silent, never ended.
  try {
    opener_ = std::thread([this, open = std::move(open)] {
      LeaveSignalsToTheGame();
      std::unique_ptr<AudioOutput> output;
      try {
        output = open();
      } catch (...) {
        output = nullptr;
      }
      Attach(std::move(output));
    });
  } catch (const std::exception&) {
    Attach(nullptr);
  }
}

void AudioRelay::Close() {
  if (opener_.joinable()) opener_.join();
  std::unique_ptr<AudioOutput> gone;
  std::lock_guard lock(mutex_);
  gone = std::move(output_);
  settled_ = true;
  held_.clear();
}

void AudioRelay::Attach(std::unique_ptr<AudioOutput> output) {
  std::lock_guard lock(mutex_);
  output_ = std::move(output);
  settled_ = true;
  if (output_) {
    for (const Tone& tone : held_) output_->Play(tone);
  }
  held_.clear();
}

void AudioRelay::Play(const Tone& tone) {
  std::lock_guard lock(mutex_);
  if (output_) {
    output_->Play(tone);
  } else if (!settled_) {
    if (held_.size() >= kHeldLimit) held_.erase(held_.begin(), held_.begin() + kHeldLimit / 2);
    held_.push_back(tone);
  }
}

void AudioRelay::Silence() {
  std::lock_guard lock(mutex_);
  held_.clear();
  if (output_) output_->Silence();
}

}  // namespace zeko
