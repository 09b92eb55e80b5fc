// The speaker through ALSA's own library: the same square waves as the SDL output,
// without SDL and the many libraries it brings along. The library is loaded when the
// device is opened, so a machine without it still runs the game (silent).
#pragma once

#include <memory>

#include "platform/audio/sound_device.h"
#include "platform/audio_output.h"

namespace zeko {

// Opens ALSA's default playback device, or returns nullptr when there is none (or no
// ALSA on the machine). As OpenSdlAudio: nothing is ever printed, and a slow sound
// system does not hold up the caller for long: the output plays from the moment the
// device is open.
std::unique_ptr<AudioOutput> OpenAlsaAudio(AudioClock clock = SteadySeconds);

}  // namespace zeko
