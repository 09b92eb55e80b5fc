// Everything one run of the main program knows. A new run is a new State, so
// nothing but the shared block survives a restart.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared/shared_block.h"

namespace zeko {

struct State {
  SharedBlock block;  // handed over by the launcher, handed on by menu choice 3

  int16_t GameMode = 0;       // 1: against the computer, 2: two contestants
  int16_t CurrentPlayer = 0;  // 1 or 2
  // Per contestant, indexed 1 and 2 (element 0 unused).
  std::array<std::string, 3> PlayerName;
  // Scores and stakes are whole numbers kept exact up to 2^53.
  std::array<double, 3> Score{};
  std::array<int16_t, 3> QuestionCount{};
  std::array<double, 3> Bet{};
  std::array<int16_t, 3> Lamps{};

  int16_t Multiplier = 0;
  int16_t RouletteOn = 0;
  int16_t AttackMode = 0;
  int16_t Winner = 0;
  int16_t BoxCenter = 0;

  std::array<int16_t, 21> History{};  // elements 1..20, newest first
  int16_t BankSize = 0;
  std::array<std::string, 24> PrefixTable;  // elements 1..23
  std::string QuestionText;
  std::string CorrectAnswer;
  std::string InputText;

  int16_t MascotRow = 0;
  int16_t MascotCol = 0;

  std::size_t TunePosition = 0;  // index of the next tune fragment
};

}  // namespace zeko
