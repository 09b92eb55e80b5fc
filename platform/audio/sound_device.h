// What every sound device output shares: the clock notes are timed on, the format the
// square waves go out in, keeping the sound system's chatter off the player's screen,
// and waiting a little (not long) for a device that opens on a thread of its own.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/real_clock.h"

namespace zeko {

// The clock Tone::start is measured on: the machine's monotonic clock, in seconds.
using AudioClock = std::function<double()>;

inline constexpr int kDeviceRate = 48000;
// Samples rendered at a time: about 43 ms, so an output wakes 23 times a second.
inline constexpr int kDevicePeriod = 2048;

// Rendered samples (-1..1) as signed 16-bit ones, clipped.
void ToPcm16(const float* in, int16_t* out, std::size_t count);

// Loads ALSA's library (nullptr when the machine has none) with its error messages
// silenced: it prints them straight to stderr (no card, unknown PCM), and the terminal
// belongs to the game. The library stays loaded, so the silence stays in place.
void* LoadQuietAlsa();

// Whether a sound server answers on this machine (PulseAudio, or PipeWire standing in
// for it or on its own): PULSE_SERVER names one, or its socket is in the user's runtime
// folder. Without one, a sound library that is not ALSA finds no more than ALSA did.
bool SoundServerThere();

// Sends stderr to /dev/null while it lives: sound libraries (JACK, PulseAudio) also
// print while a device is looked for.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// A device being opened on another thread, as the thread that wants it sees it.
class DeviceOpening {
 public:
  enum class State { Opening, Open, Failed };

  void Settle(bool open);
  // Waits until the device is open or has failed, but no longer than a slow sound
  // system may hold up the start; after that it goes on opening in the background.
  State Wait();
  State Now();

 private:
  static constexpr auto kPatience = std::chrono::milliseconds(300);

  std::mutex mutex_;
  std::condition_variable settled_;
  State state_ = State::Opening;
};

}  // namespace zeko
