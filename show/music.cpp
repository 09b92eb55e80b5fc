// Placeholder: replaced by the real routines as they land.
#include "show/music.h"

namespace zeko {

const std::vector<std::string>& TuneFragments() {
  static const std::vector<std::string> tune;
  return tune;
}
void StartMusic(Game&) {}
void RefillMusic(Game&) {}

}  // namespace zeko
