// The speaker through SDL2 audio: tones synthesised as square waves and played on
// the default sound device.
#pragma once

#include <functional>
#include <memory>

#include "platform/audio_output.h"
#include "platform/real_clock.h"

namespace zeko {

// The clock Tone::start is measured on: the machine's monotonic clock, in seconds.
using AudioClock = std::function<double()>;

// Opens the default sound device, or returns nullptr when there is none. Nothing is
// ever printed: the sound system's complaints are kept off the player's screen. A slow
// sound system does not hold up the start: after a short wait the device goes on
// opening in the background, and the output plays from the moment it is open.
std::unique_ptr<AudioOutput> OpenSdlAudio(AudioClock clock = SteadySeconds);

}  // namespace zeko
