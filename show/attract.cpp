#include "show/attract.h"

#include "screen/console.h"
#include "screen/screen_files.h"
#include "show/high_score_screen.h"

namespace zeko {
namespace {

constexpr double kWaitSeconds = 7.0;

// One 7-second wait; true as soon as a key came (the key is consumed).
bool KeyDuringWait(Game& g) {
  const double deadline = Deadline(g, kWaitSeconds);
  for (;;) {
    if (!ReadKey(g, deadline).empty()) return true;
    if (ClockReached(g, deadline)) return false;
  }
}

bool KeyDuringWaits(Game& g, int waits) {
  for (int i = 0; i < waits; ++i) {
    if (KeyDuringWait(g)) return true;
  }
  return false;
}

}  // namespace

void AttractLoop(Game& g) {
  LoadScreen(g, "SCMN.000");
  if (!KeyDuringWaits(g, 2)) {
    ShowHighScores(g);
    SaveScreen(g, 1);
    for (;;) {
      if (KeyDuringWaits(g, 2)) break;
      LoadScreen(g, "SCMN.000");
      if (KeyDuringWaits(g, 4)) break;
      RestoreScreen(g, 1);
    }
  }
  LoadScreen(g, "SCQM.000");
  SaveScreen(g, 1);
}

void ShowHelp(Game& g) {
  SaveScreen(g, 3);
  LoadScreen(g, "SCB1.000");
  // A raw read: no trap is served while the help page waits, not even the music top-up.
  while (ReadKeyRaw(g).empty()) {
  }
  RestoreScreen(g, 3);
}

}  // namespace zeko
