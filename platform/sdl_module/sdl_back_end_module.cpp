/*
 * Gathers the sound and window openers in one constant table and exports it through a C-linkage
 * function, whose unmangled name dlsym can find.
 */
#include "platform/audio/sdl_audio.h"
#include "platform/sdl_module/sdl_back_end.h"
#include "platform/window/window_machine.h"

namespace {

std::unique_ptr<zeko::AudioOutput> OpenAudio(zeko::AudioClock clock) {
  return zeko::OpenSdlAudio(std::move(clock));
}

const zeko::SdlBackEnd kBackEnd{&OpenAudio, &zeko::OpenWindow};

}  // namespace

extern "C" __attribute__((visibility("default"))) const zeko::SdlBackEnd* zeko_sdl_back_end() {
  return &kBackEnd;
}
