// The mascot's head and its animations, and the two verdict displays.
#pragma once

#include "run/game.h"

namespace zeko {

// The sad face, drawn over the normal eyes and mouth (also by the language warning).
inline constexpr const char* kSadPupils = "\xDB\xDF\xDB \xDB\xDF\xDB";  // █▀█ █▀█
inline constexpr const char* kSadMouth = "  \xC4  ";                    //   ─

void MascotHead(Game& g);
void MascotLowerHead(Game& g);
void MascotBlink(Game& g);
void MascotHappy(Game& g);
void MascotSad(Game& g);
// Waits 0.1 s on the clock.
void Pause(Game& g);
void ShowCorrectVerdict(Game& g);
void ShowWrongVerdict(Game& g);

}  // namespace zeko
