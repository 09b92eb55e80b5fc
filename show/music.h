// The background tune with its top-up trap, the verdict jingles and the click.
#pragma once

#include <string>
#include <vector>

#include "game/game.h"

namespace zeko {

inline constexpr const char* kClick = "MFMS L64 O4 FP32";
inline constexpr const char* kCorrectJingle = "MB MS T190L4O1CL12EL6G>CEDC<AF#L1G";
inline constexpr const char* kWrongJingle = "MB T190L4O1GFEDL2C";

// The tune as built into the program: 65 one-note fragments and the end marker "*".
const std::vector<std::string>& TuneFragments();

void StartMusic(Game& g);
void RefillMusic(Game& g);

}  // namespace zeko
