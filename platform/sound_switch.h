// The player's sound switch, which both front ends keep between the machine and its
// sound output: Ctrl+P turns the sound off and on during play. The key is the front
// end's own and never reaches the game (no game screen reads it, and terminals keep
// Ctrl+S and Ctrl+Q for flow control).
#pragma once

#include "platform/audio_output.h"

namespace zeko {

inline constexpr char32_t kSoundKey = 0x10;  // Ctrl+P

class SoundSwitch : public AudioOutput {
 public:
  explicit SoundSwitch(AudioOutput* output) : output_(output) {}
  void Play(const Tone& tone) override {
    if (on_ && output_ != nullptr) output_->Play(tone);
  }
  void Silence() override {
    if (output_ != nullptr) output_->Silence();
  }
  // Off: what is still queued stops at once, and later notes are dropped.
  void Toggle() {
    on_ = !on_;
    if (!on_) Silence();
  }
  bool On() const { return on_; }

 private:
  AudioOutput* output_;
  bool on_ = true;
};

}  // namespace zeko
