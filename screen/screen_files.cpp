#include "screen/screen_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/safe_file.h"
#include "screen/console.h"

namespace zeko {
namespace {

std::filesystem::path PathOf(const Game& g, const std::string& name) { return g.folder / name; }

// The header and at most a page: nothing after that is ever used, so a huge file (or
// a device that never ends) costs no more than a right-sized one.
constexpr std::size_t kMostBytesUsed = kScreenHeaderBytes + static_cast<std::size_t>(kPageBytes);

std::vector<uint8_t> ReadScreenFile(const std::filesystem::path& path) {
  ReadResult read = ReadFileStart(path, kMostBytesUsed);
  if (read.missing) {
    throw FatalError(path.filename().string() + ": no such file in " +
                     std::filesystem::absolute(path).parent_path().string());
  }
  if (!read.error.empty()) throw FatalError(path.filename().string() + ": " + read.error);
  return std::move(read.bytes);
}

void LoadFile(Game& g, const std::filesystem::path& path) {
  StepBoundary(g);
  const std::vector<uint8_t> file = ReadScreenFile(path);
  TextPage& page = g.machine.Page();
  auto loaded = page.bytes;  // a file shorter than the page leaves the rest as it was
  const StatusOf<Reason> decoded = DecodeScreenFile(file, loaded.data(), loaded.size());
  // The game's layers speak no language: the line stays English, as its other parts are.
  if (!decoded) throw FatalError(path.filename().string() + ": " + decoded.error.English());
  if (loaded != page.bytes) {
    page.bytes = loaded;
    ++page.generation;
  }
}

}  // namespace

std::string SnapshotName(int slot) { return "SCRBC" + NumberText(slot); }

void LoadScreen(Game& g, const std::string& name) { LoadFile(g, PathOf(g, name)); }

void RestoreScreen(Game& g, int slot) { LoadFile(g, PathOf(g, SnapshotName(slot))); }

void SaveScreen(Game& g, int slot) {
  StepBoundary(g);
  const std::filesystem::path path = PathOf(g, SnapshotName(slot));
  const TextPage& page = g.machine.Page();
  const std::vector<uint8_t> bytes =
      EncodeScreenFile(SegmentOf(g.state.block), page.bytes.data(), page.bytes.size());
  const Status written = WriteFileAtomically(path, bytes.data(), bytes.size());
  if (!written) throw FatalError(path.filename().string() + ": " + written.error);
}

}  // namespace zeko
