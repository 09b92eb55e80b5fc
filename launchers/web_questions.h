// A player's question file in the browser: the page writes the file into the program's
// memory file system, and the one reader checks it there, as the native programs do.
// The page is told what came of it in JSON, in the player's language.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "launchers/question_file.h"

namespace zeko {

struct CheckedQuestions {
  std::optional<LoadedQuestions> loaded;  // when the set can be played
  // {"file":NAME,"playable":BOOL,"name":SET,"notice":LINE,
  //  "problems":[{"line":N,"column":N,"reason":TEXT}...],"notes":[TEXT...]}
  // "name" only when playable; "notice" (one line, no problems) when the file is no
  // question file at all: unreadable, too large, not text.
  std::string json;
};

CheckedQuestions CheckQuestionsForPage(const std::filesystem::path& file);

}  // namespace zeko
