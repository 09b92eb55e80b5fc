// The game in the window front end, with sound, for a fixed time: run under
// /usr/bin/time -v (and a display, e.g. xvfb-run) to read its peak memory.
//
//   window_memory [SECONDS]     (default 20; run in a folder holding the SC*.000 files)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "game/main_flow.h"
#include "platform/audio/sdl_audio.h"
#include "platform/real_clock.h"
#include "platform/window/window_machine.h"
#include "run/game.h"
#include "shared/shared_block.h"

namespace {

struct Sample {
  double wall = 0, cpu = 0;
  long wakeups = 0;
};

// The process's CPU time (every thread) and the game thread's voluntary context
// switches, which the machine's load does not move.
Sample Take(int game_thread) {
  Sample s;
  s.wall = zeko::SteadySeconds();
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  s.cpu = static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  std::ifstream status("/proc/self/task/" + std::to_string(game_thread) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) s.wakeups = std::atol(line.c_str() + 24);
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  try {
    std::unique_ptr<zeko::AudioOutput> audio = zeko::OpenSdlAudio();
    zeko::OpenedMachine opened = zeko::OpenWindowMachine({}, audio.get());
    if (!opened) throw std::runtime_error(opened.error);
    std::unique_ptr<zeko::Machine> machine = std::move(*opened.value);
    std::printf("window open, audio %s\n", audio ? "on" : "unavailable");
    std::fflush(stdout);
    // The game never returns from its attract loop by itself: end the process on time,
    // with the CPU share and the game thread's wake-ups a second over all but the first
    // 3 s (the start), on the title page.
    const int game_thread = static_cast<int>(getpid());
    std::thread([seconds, game_thread] {
      const double settle = std::min(3.0, seconds / 2);
      std::this_thread::sleep_for(std::chrono::duration<double>(settle));
      const Sample before = Take(game_thread);
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds - settle));
      const Sample after = Take(game_thread);
      const double span = after.wall - before.wall;
      std::printf("title page: %.2f %% of a core, game thread %.1f wake-ups a second\n",
                  (after.cpu - before.cpu) / span * 100,
                  static_cast<double>(after.wakeups - before.wakeups) / span);
      std::fflush(stdout);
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
