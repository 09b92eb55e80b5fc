// Built without SDL2: the game runs silent, with the same timing.
#include <chrono>

#include "platform/audio/sdl_audio.h"

namespace zeko {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<AudioOutput> OpenSdlAudio(AudioClock) { return nullptr; }

}  // namespace zeko
