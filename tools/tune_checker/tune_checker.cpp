// Build step: checks the background tune and the game's fixed music texts with the
// game's own reader, so a malformed text fails the build instead of the game.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "formats/music_texts.h"
#include "formats/tune_format.h"
#include "platform/music_notation.h"

namespace {

// Checks add to this count and carry on, so one run lists many problems; main turns a nonzero
// count into exit code 1.
int problems = 0;

void Problem(const std::string& where, const std::string& what) {
  std::cerr << where << ": " << what << "\n";
  ++problems;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tune_checker TUNE.txt\n";
    return 2;
  }
  const std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  for (const char* fixed : {zeko::kClick, zeko::kCorrectJingle, zeko::kWrongJingle}) {
    // Fresh settings for each text, so none depends on what an earlier one set.
    zeko::MusicSettings settings;
    try {
      zeko::ParseMusic(fixed, settings);
    } catch (const zeko::MusicError& e) {
      Problem(std::string("fixed text \"") + fixed + "\"", e.what());
    }
  }

  const auto fragments = zeko::ReadTuneFragments(text.str());
  // 65 fragments plus the marker make 66. The size is tested first, so back() is not called on an
  // empty list.
  if (fragments.size() != 66 || fragments.back() != zeko::kTuneEndMarker) {
    Problem(path, "the tune must be 65 fragments and then the end marker \"*\" (found " +
                      std::to_string(fragments.size()) + " items)");
  }
  // Shared by the whole loop: the mode and tempo set by the first fragment must still hold when
  // later ones are parsed.
  zeko::MusicSettings settings;
  double seconds = 0;
  for (std::size_t i = 0; i < fragments.size() && fragments[i] != zeko::kTuneEndMarker; ++i) {
    const std::string where = path + ": fragment " + std::to_string(i + 1);
    try {
      const auto notes = zeko::ParseMusic(fragments[i], settings);
      if (notes.size() != 1)
        Problem(where, "holds " + std::to_string(notes.size()) + " notes, not one");
      for (const auto& n : notes) seconds += n.length;
    } catch (const zeko::MusicError& e) {
      Problem(where, e.what());
      // A fragment that fails to parse adds no seconds, so the length check below may report a
      // problem too.
      continue;
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (i == 0 && fragments[i].rfind("MB T170 L4 O1", 0) != 0) {
      Problem(where, "the first fragment must start with MB T170 L4 O1");
    }
    // Checked after each parsed fragment. A T120 in fragment 10 is reported there and again for
    // later ones until the tempo is back at 170.
    if (!settings.background || settings.tempo != 170) {
      Problem(where, "only the first fragment sets the mode and the tempo");
    }
  }
  if (seconds < 20.0 || seconds > 23.0) {
    Problem(path, "one pass lasts " + std::to_string(seconds) + " s, not about 21.5 s");
  }
  return problems == 0 ? 0 : 1;
}
