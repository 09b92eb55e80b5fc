// Built without ALSA's headers: the terminal game's sound goes through SDL alone.
#include "platform/audio/alsa_audio.h"

namespace zeko {

std::unique_ptr<AudioOutput> OpenAlsaAudio(AudioClock) { return nullptr; }

}  // namespace zeko
