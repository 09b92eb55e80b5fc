// Starting a program with the shared block: the starter writes the block's bytes
// into a pipe and replaces itself with the target, which finds the pipe's read end
// as "--block-fd N". The same hand-over serves every restart by menu choice 3.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "shared/result.h"
#include "shared/shared_block.h"

namespace zeko {

// Reads the whole block from the descriptor and closes it. A block that cannot be
// read or decoded leaves `error` set to one line.
DecodeResult ReadBlockFromFd(int fd);

// This process's own executable and the folder it lies in (not PATH, not the cwd).
std::filesystem::path SelfExecutable();

// This process's own executable, held open: it can be started again even after the
// file on disk has been replaced or removed (an upgrade, a rebuild). -1 when it cannot.
int OpenSelfExecutable();

// Replaces this process with `program`, handing it the block and the arguments.
// Returns only when that fails, with the reason as one line.
std::string ExecWithBlock(const std::filesystem::path& program, const SharedBlock& block,
                          const std::vector<std::string>& arguments, int lock_fd = -1);
// The same with a program held open (OpenSelfExecutable); `name` is its argv[0]. A
// folder lock (LockGameFolder) is handed on with --lock-fd by either.
std::string ExecWithBlock(int program_fd, const std::string& name, const SharedBlock& block,
                          const std::vector<std::string>& arguments, int lock_fd = -1);

// The lock file a game holds in its folder (kGameLockName), which need not be readable.
inline constexpr const char* kGameLockName = ".zeko7000.lock";

struct FolderLock {
  int fd = -1;         // the lock's descriptor; -1: the game plays unlocked
  std::string notice;  // why the folder could not be locked (one line), or empty
};

// One game at a time in a folder: the snapshot files of two would overwrite each other.
// Locks `folder` for this process and the programs it becomes, through a file in it
// (the folder itself where none can be made: a folder only to read); `inherited` is the
// lock handed over by a restart (--lock-fd), or -1. The error, one line, is another
// game holding the folder; a folder that cannot be locked at all is played in unlocked,
// with the notice saying so.
// `chosen_for_player`: the folder is the one the zeko7000 command or ./play chose, so the
// player cannot start a second game elsewhere.
Result<FolderLock> LockGameFolder(const std::filesystem::path& folder, int inherited,
                                  bool chosen_for_player);

// The name the player started the game by, for the start of the lines said to them:
// what the zeko7000 command and ./play set in ZEKO_COMMAND (they also choose the game
// folder), else `fallback`.
std::string CommandName(const std::string& fallback);
// Whether ZEKO_COMMAND says a command chose the game folder for the player.
bool FolderChosenForPlayer();

}  // namespace zeko
