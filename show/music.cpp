#include "show/music.h"

#include "data/embedded.h"
#include "platform/music_notation.h"
#include "screen/sound.h"

namespace zeko {
namespace {

constexpr const char* kEndMarker = "*";

// One fragment a line; blank lines and lines starting with '#' are comments.
std::vector<std::string> ReadTune(std::string_view data) {
  std::vector<std::string> fragments;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find('\n', at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view line = data.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    fragments.emplace_back(line);
  }
  return fragments;
}

// The next fragment at the tune position; the end marker sends it back to the start.
const std::string& TakeFragment(Game& g) {
  const std::vector<std::string>& tune = TuneFragments();
  std::size_t& position = g.state.TunePosition;
  if (position >= tune.size() || tune[position] == kEndMarker) position = 0;
  return tune[position++];
}

}  // namespace

const std::vector<std::string>& TuneFragments() {
  static const std::vector<std::string> tune = ReadTune(EmbeddedTune());
  return tune;
}

void StartMusic(Game& g) {
  MusicTrapOn(g);
  SetMusicTrap(g, 1, RefillMusic);
  g.state.TunePosition = 0;
  std::string joined;
  for (int i = 0; i < 5; ++i) joined += TakeFragment(g);
  PlayMusic(g, "X" + ReferenceText(0), {joined});
}

void RefillMusic(Game& g) {
  if (QueuedNotes(g) > 4) return;
  std::string joined;
  for (int i = 0; i < 10; ++i) joined += TakeFragment(g);
  PlayMusic(g, "MB X" + ReferenceText(0), {joined});
}

}  // namespace zeko
