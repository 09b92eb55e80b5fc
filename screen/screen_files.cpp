#include "screen/screen_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "screen/console.h"

namespace zeko {
namespace {

std::filesystem::path PathOf(const Game& g, const std::string& name) { return g.folder / name; }

std::vector<uint8_t> ReadWhole(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    throw FatalError(path.filename().string() + ": no such file in " +
                     std::filesystem::absolute(path).parent_path().string());
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw FatalError(path.filename().string() + ": cannot be read (" + std::strerror(errno) + ")");
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw FatalError(path.filename().string() + ": read error");
  return bytes;
}

void LoadFile(Game& g, const std::filesystem::path& path) {
  StepBoundary(g);
  const std::vector<uint8_t> file = ReadWhole(path);
  TextPage& page = g.machine.Page();
  auto loaded = page.bytes;  // a file shorter than the page leaves the rest as it was
  const std::string why = DecodeScreenFile(file, loaded.data(), loaded.size());
  if (!why.empty()) throw FatalError(path.filename().string() + ": " + why);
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
  std::filesystem::path temporary = path;
  temporary += ".new";
  const TextPage& page = g.machine.Page();
  const std::vector<uint8_t> bytes =
      EncodeScreenFile(SegmentOf(g.state.block), page.bytes.data(), page.bytes.size());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      throw FatalError(path.filename().string() + ": cannot be written (" + std::strerror(errno) +
                       ")");
    }
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw FatalError(path.filename().string() + ": write failed (" + std::strerror(errno) + ")");
    }
  }
  // The rename replaces the old snapshot whole, so an interrupted save never
  // leaves half a file under the slot's name.
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    throw FatalError(path.filename().string() + ": cannot be replaced (" + ec.message() + ")");
  }
}

}  // namespace zeko
