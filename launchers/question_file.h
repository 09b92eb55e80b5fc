// A person's question file on the native front ends: read from disk with care (a
// missing, unreadable, huge or special file is one line), checked by the one reader,
// reported in the player's language, and given a high-score file of its own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/question_set.h"
#include "shared/result.h"

namespace zeko {

// More than this is no question file a person wrote.
inline constexpr std::size_t kMostQuestionFileBytes = 4 << 20;

// The file's bytes, or one line saying why not.
Result<std::string> ReadQuestionFile(const std::filesystem::path& file);

// The check's report: each problem as FILE:LINE:COLUMN: reason, the notes, and a last
// line saying whether the set can be played.
std::string QuestionReport(const std::filesystem::path& file, const QuestionSetReport& report);

// The report's lines after the problems, without the file's name: the problems left
// unlisted, the notes, and whether the set can be played.
std::vector<std::string> ReportNotes(const QuestionSetReport& report);

// --check-questions: prints the report on `out`; 0 when the set can be played, 1 not.
int CheckQuestionFile(const std::filesystem::path& file, std::FILE* out);

struct LoadedQuestions {
  std::shared_ptr<const QuestionSet> set;  // named by its first comment or its file name
  std::string scores_suffix;               // "-" and a hash of the file's name and content
};
// The set to play, or the report (or the one line) that says why it cannot be played.
Result<LoadedQuestions> LoadQuestionFile(const std::filesystem::path& file);

// The set of a playable report of `bytes`, read from `file`: named after the file when
// it names itself nowhere, with the suffix of its own score table.
LoadedQuestions TakeQuestionSet(QuestionSetReport&& report, const std::filesystem::path& file,
                                std::string_view bytes);

}  // namespace zeko
