// The sixteen text colours; a foreground of 16 to 31 is the colour 16 lower, blinking.
#pragma once

namespace zeko {

inline constexpr int BLUE = 1;
inline constexpr int GREEN = 2;
inline constexpr int CYAN = 3;
inline constexpr int RED = 4;
inline constexpr int MAGENTA = 5;
inline constexpr int BROWN = 6;
inline constexpr int WHITE = 7;
inline constexpr int GRAY = 8;
inline constexpr int LIGHTBLUE = 9;
inline constexpr int LIGHTGREEN = 10;
inline constexpr int LIGHTCYAN = 11;
inline constexpr int LIGHTRED = 12;
inline constexpr int LIGHTMAGENTA = 13;
inline constexpr int YELLOW = 14;
inline constexpr int BRIGHTWHITE = 15;
inline constexpr int BLINK = 16;

}  // namespace zeko
