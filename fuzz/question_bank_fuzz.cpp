// The bank is read from a data file: any text must be read or reported without
// a crash, and every pair it yields must expand and wrap safely.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/question_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<zeko::BankProblem> problems;
  const auto pairs = zeko::ParseQuestionBank(text, &problems);
  for (const zeko::QuestionPair& p : pairs) {
    zeko::ExpandAnswer(p.answer);
    const std::string question = zeko::ExpandQuestion(p.question, zeko::QuestionPrefixes());
    std::size_t total = 0;
    for (const std::string& line : zeko::WrapQuestion(question)) {
      if (line.size() > zeko::kLineWidth && line.size() >= zeko::kLastLineLimit) std::abort();
      total += line.size();
    }
    if (total != question.size()) std::abort();  // wrapping loses nothing
  }
  return 0;
}
