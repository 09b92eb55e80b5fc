// The sound operations of the main program over the tone generator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/game.h"

namespace zeko {

// Plays a music text; a step boundary on entry. "X" + n plays references[n].
void PlayMusic(Game& g, std::string_view text, const std::vector<std::string>& references = {});
int QueuedNotes(Game& g);
void SetMusicTrap(Game& g, int threshold, Routine routine);
void MusicTrapOn(Game& g);
void MusicTrapOff(Game& g);

}  // namespace zeko
