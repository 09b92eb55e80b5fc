// A person's question file is whatever bytes they bring: any of them must be read
// and checked without a crash, and a file called playable must hold pairs the
// question box and the answer field can take.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/question_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zeko::QuestionSetReport report =
      zeko::ReadQuestionSet(std::string_view(reinterpret_cast<const char*>(data), size));
  if (report.problems.size() > zeko::kMaxListedProblems) std::abort();
  for (const zeko::BankProblem& p : report.problems) {
    if (p.line < 1 || p.column < 1) std::abort();
    (void)p.reason.English();
  }
  if (!report.Playable()) return 0;
  if (report.set.pairs.empty()) std::abort();
  for (const zeko::QuestionPair& p : report.set.pairs) {
    if (p.answer.size() > zeko::kAnswerFieldWidth) std::abort();
    const auto lines =
        zeko::WrapQuestion(zeko::ExpandQuestion(p.question, zeko::QuestionPrefixes()));
    if (lines.size() > zeko::kQuestionBoxLines) std::abort();
  }
  return 0;
}
