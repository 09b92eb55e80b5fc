// Helpers for tests that run game routines on the simulated machine.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "run/game.h"
#include "platform/sim/sim_machine.h"

namespace zeko::test {

// A simulated machine and a run on it, with its files in a fresh scratch folder.
struct SimRun {
  explicit SimRun(bool mono = false, double clock = 43200.0);
  ~SimRun();
  SimMachine machine;
  std::unique_ptr<Game> game;
  std::filesystem::path folder;

  Game& g() { return *game; }
  State& s() { return game->state; }
  // The page text from (row, column), `length` cells, as CP437 bytes.
  std::string Text(int row, int column, int length) const;
  uint8_t Attr(int row, int column) const { return machine.Page().Attr(row, column); }
  // Types CP437 characters exactly as given.
  void Type(const std::string& cp437);
  // Copies the built game's screen image files into the scratch folder.
  void CopyScreenFiles();
};

// UTF-8 source text as CP437 bytes.
std::string Cp(const std::string& utf8);

}  // namespace zeko::test
