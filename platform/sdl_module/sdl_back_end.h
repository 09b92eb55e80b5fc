// The SDL2 back ends (the window and the sound device) as a module loaded at run time:
// SDL and the fifty libraries it brings are paid for only by a game that uses them,
// never by --help, --version or a muted game in the terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/sound_device.h"
#include "platform/audio_output.h"
#include "platform/front_end.h"
#include "platform/machine.h"
#include "shared/result.h"

namespace zeko {

struct SdlBackEnd {
  // The default sound device, or nullptr when there is none (see OpenSdlAudio).
  std::unique_ptr<AudioOutput> (*open_audio)(AudioClock clock);
  // The window front end.
  FrontEndOpener open_window;
};

// The module's file name, beside the programs in the build and in the installed
// library folder.
inline constexpr const char* kSdlModuleName = "zeko_sdl.so";

// Loads the module once (later calls give the same table, or the same reason it is
// missing or broken, for the program to say in the player's language). Safe to call
// from any thread.
Result<const SdlBackEnd*, Reason> LoadSdlBackEnd();

}  // namespace zeko

// The module's one entry point, looked up by name.
extern "C" const zeko::SdlBackEnd* zeko_sdl_back_end();
