/*
 * Keeps the background tune going: StartMusic sets the trap and queues five fragments from the
 * beginning, and RefillMusic adds ten more from TunePosition if at most four notes are left.
 */
#include "show/music.h"

#include "data/embedded.h"
#include "platform/music_notation.h"
#include "screen/sound.h"
#include "formats/tune_format.h"

namespace zeko {
namespace {

// The next fragment at the tune position; the end marker sends it back to the start.
const std::string& TakeFragment(Game& g) {
  const std::vector<std::string>& tune = TuneFragments();
  std::size_t& position = g.state.TunePosition;
  // With 65 notes before the marker, the start and six refills use up positions 0 to 64; the next
  // call finds the marker at 65 and wraps.
  if (position >= tune.size() || tune[position] == kTuneEndMarker) position = 0;
  return tune[position++];
}

}  // namespace

const std::vector<std::string>& TuneFragments() {
  static const std::vector<std::string> tune = ReadTuneFragments(EmbeddedTune());
  return tune;
}

void StartMusic(Game& g) {
  MusicTrapOn(g);
  SetMusicTrap(g, 1, RefillMusic);
  g.state.TunePosition = 0;
  std::string joined;
  for (int i = 0; i < 5; ++i) joined += TakeFragment(g);
  PlayMusic(g, "X" + ReferenceText(0), {joined});
}

void RefillMusic(Game& g) {
  if (QueuedNotes(g) > 4) return;
  std::string joined;
  for (int i = 0; i < 10; ++i) joined += TakeFragment(g);
  PlayMusic(g, "MB X" + ReferenceText(0), {joined});
}

}  // namespace zeko
