// The speaker through SDL2 audio: tones synthesised as square waves and played on
// the default sound device.
#pragma once

#include <memory>

#include "platform/audio/sound_device.h"
#include "platform/audio_output.h"

namespace zeko {

// Opens the default sound device, or returns nullptr when there is none. Nothing is
// ever printed: the sound system's complaints are kept off the player's screen. A slow
// sound system does not hold up the start: after a short wait the device goes on
// opening in the background, and the output plays from the moment it is open.
std::unique_ptr<AudioOutput> OpenSdlAudio(AudioClock clock = SteadySeconds);

}  // namespace zeko
