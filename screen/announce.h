// The announcements a player who cannot see the page hears: whole texts built from
// the game's own state and texts, handed to the front end's Announcer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/game.h"

namespace zeko {

// Tells the front end one whole text (CP437). Not a step boundary: saying something
// changes nothing the game does.
void Announce(Game& g, std::string_view cp437_text);

// Lines joined into one text; a line ending in a hyphen runs on into the next word.
std::string JoinLines(const std::vector<std::string>& lines);

// The words of a full-screen picture's 2000 cells (character, attribute): frames, blocks,
// shading and lone marks left out, letters spaced out for show joined back into words.
std::string PictureWords(const uint8_t* cells);
// The words of a screen image file as the game loads it (the file, not the page).
std::string PictureWords(Game& g, const std::string& name);

// "1 PISTE", "220 PISTETTÄ"; "1 LAMPPU", "3 LAMPPUA".
std::string PointsText(double points);
std::string LampsText(int lamps);

}  // namespace zeko
