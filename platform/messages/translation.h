// What the programs themselves say (usage, error lines, notices) in the player's
// language: English as written here, Finnish where the locale asks for it and the
// translations are found beside the program. The game's own CP437 texts are not these.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "shared/result.h"

namespace zeko {

// Takes the player's language for messages (LC_MESSAGES, or LC_ALL, LANG, LANGUAGE
// from the environment). Called first thing in main.
void UseThePlayersLanguage();

// `english` in the player's language, with {1}, {2}... replaced by `values` in order
// (a translation may place them differently).
std::string Tr(const char* english, std::initializer_list<std::string_view> values = {});

// Marks a text for the catalogue where it is written down, to be said later through Tr.
constexpr const char* Said(const char* english) { return english; }

// A reason given by code that knows no language, in the player's language.
std::string Tr(const Reason& reason);

}  // namespace zeko
