// Reading and writing the program's own files safely in folders others may share:
// a write never goes through a planted link and never leaves half a file under the
// real name; a read takes only a regular file, and only as much as its format allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shared/result.h"

namespace zeko {

// Replaces `path` whole with `bytes`: written to a new file of a unique name in the same
// folder (created exclusively, so never through a link), then renamed into place. On
// failure the old file is left as it was, nothing is left behind, and the error is one
// line such as "cannot be written (No space left on device)".
// `sync`: the new file, and its name in the folder, reach the disk before this returns,
// so that a crash leaves the old file or the new one (for files that must last, such as
// the high-score table; snapshots skip the wait).
Status WriteFileAtomically(const std::filesystem::path& path, const void* bytes, std::size_t size,
                           bool sync = false);

// Whether `path` may be replaced by a file of the program's own: it is a regular file, a
// link to one, or nothing yet. A device, a pipe, a folder or a dangling link is not (the
// error says which), and neither it nor anything beside it is to be created over.
Status CheckReplaceable(const std::filesystem::path& path);

// Renames `path` to the first free name of PATH.SUFFIX, PATH.SUFFIX.2, PATH.SUFFIX.3...
// without ever replacing one: copies kept earlier stay. Gives the name it took.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                        const std::string& suffix);

struct ReadResult {
  std::vector<uint8_t> bytes;
  std::string error;     // empty when read; else one line with the reason
  bool missing = false;  // there is no such file
};

// Reads at most `limit` bytes from the start of a regular file (a link to one will do).
// A folder, device or pipe in its place is refused at once, without waiting on it.
ReadResult ReadFileStart(const std::filesystem::path& path, std::size_t limit);

}  // namespace zeko
