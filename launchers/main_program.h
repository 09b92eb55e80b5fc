// The main program's run, from its options to menu choice 3: kysmain runs it with the
// block it was handed, and the launchers run it in their own process with the block they
// fill, so that a launcher's start costs one exec, not two, before the title.
#pragma once

#include <string>

#include "launchers/options.h"
#include "shared/shared_block.h"

namespace zeko {

struct MainProgramStart {
  ProgramOptions options;  // as kysmain reads them (ProgramKind::Main)
  SharedBlock block;
  std::string name;  // what the lines said to the player begin with
  // Menu choice 3 starts with the block either this very program, held open from the
  // start (kysmain: OpenSelfExecutable, and its argv[0]), or, for a launcher, kysmain
  // from the launcher's own folder, looked for only then.
  bool restart_self = false;
  int self_fd = -1;
  std::string self_name;
};

// Plays until menu choice 3, then starts the program above with the block, the options
// that are handed on and the folder's lock; returns the exit status when the game cannot
// start, ends or cannot restart, having said why on stderr.
int RunMainProgram(const MainProgramStart& start);

// Writes "NAME: LINE" to stderr and gives `status` back.
int Fail(const std::string& name, int status, const std::string& line);

}  // namespace zeko
