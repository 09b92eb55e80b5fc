// The game in the window front end, with sound, for a fixed time: run under
// /usr/bin/time -v (and a display, e.g. xvfb-run) to read its peak memory.
//
//   window_memory [SECONDS]     (default 20; run in a folder holding the SC*.000 files)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

#include "run/game.h"
#include "game/main_flow.h"
#include "platform/audio/sdl_audio.h"
#include "platform/window/window_machine.h"
#include "shared/shared_block.h"

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  try {
    std::unique_ptr<zeko::AudioOutput> audio = zeko::OpenSdlAudio();
    std::unique_ptr<zeko::Machine> machine = zeko::OpenWindowMachine({}, audio.get());
    std::printf("window open, audio %s\n", audio ? "on" : "unavailable");
    std::fflush(stdout);
    // The game never returns from its attract loop by itself: end the process on time.
    std::thread([seconds] {
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
      std::_Exit(0);
    }).detach();
    zeko::Game game(*machine, zeko::LauncherBlock(zeko::kColourSegment));
    zeko::RunMain(game);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window_memory: %s\n", e.what());
    return 1;
  }
  return 0;
}
