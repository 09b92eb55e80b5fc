/*
 * Passes music requests to the run's tone generator and keeps the music trap in g.traps, where the
 * switch can change without touching the threshold or routine.
 */
#include "screen/sound.h"

#include "screen/console.h"

namespace zeko {

void PlayMusic(Game& g, std::string_view text, const std::vector<std::string>& references) {
  StepBoundary(g);
  g.tones.Play(text, references);
}

int QueuedNotes(Game& g) { return g.tones.QueuedNotes(); }

void SetMusicTrap(Game& g, int threshold, Routine routine) {
  g.traps.music_threshold = threshold;
  g.traps.music_routine = std::move(routine);
}

void MusicTrapOn(Game& g) { g.traps.music_on = true; }
void MusicTrapOff(Game& g) { g.traps.music_on = false; }

}  // namespace zeko
