// Built without SDL2: the game runs silent, with the same timing.
#include "platform/audio/sdl_audio.h"

namespace zeko {

std::unique_ptr<AudioOutput> OpenSdlAudio(AudioClock) { return nullptr; }

}  // namespace zeko
