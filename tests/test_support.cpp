/*
 * Gives a test a simulated machine, a Game running on it and a scratch folder of its own, and
 * deletes the folder when the run ends. Typed text goes in through the machine's key queue, and
 * screen text is read back from its page.
 */
#include "tests/test_support.h"

#include <unistd.h>

#include <atomic>

#include "platform/cp437.h"

namespace zeko::test {

SimRun::SimRun(bool mono, double clock) : machine(clock) {
  static std::atomic<int> counter{0};
  // The process id keeps test processes running side by side apart, the counter keeps runs inside
  // one process apart.
  folder = std::filesystem::temp_directory_path() /
           ("zeko-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(folder);
  game = std::make_unique<Game>(machine, LauncherBlock(mono ? kMonoSegment : kColourSegment));
  game->folder = folder;
}

SimRun::~SimRun() {
  game.reset();
  // With an error code, a failed removal is ignored instead of thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

std::string SimRun::Text(int row, int column, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i)
    out.push_back(static_cast<char>(machine.Page().Char(row, column + i)));
  return out;
}

void SimRun::Type(const std::string& cp437) {
  for (char c : cp437) machine.Keys().PushExact(std::string(1, c));
}

void SimRun::CopyScreenFiles() {
  for (const char* name : {"SCMN.000", "SCQM.000", "SCRR.000", "SCB1.000"}) {
    std::filesystem::copy_file(std::filesystem::path(ZEKO_GAME_DIR) / name, folder / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::string Cp(const std::string& utf8) { return Utf8ToCp437(utf8); }

}  // namespace zeko::test
