// The background tune with its top-up trap.
#pragma once

#include <string>
#include <vector>

#include "formats/music_texts.h"
#include "run/game.h"

namespace zeko {

// The tune as built into the program: 65 one-note fragments and the end marker "*".
const std::vector<std::string>& TuneFragments();

void StartMusic(Game& g);
void RefillMusic(Game& g);

}  // namespace zeko
