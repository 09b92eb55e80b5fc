#include "game/answer_check.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "formats/question_format.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/input_field.h"
#include "screen/text_effects.h"
#include "show/warning.h"

#ifndef ZEKO_MASTER_CODE
#error "ZEKO_MASTER_CODE must be set by the build"
#endif

namespace zeko {
namespace {

constexpr std::string_view kCheat = "=Q!+";
constexpr std::array<std::string_view, 5> kRudeFirst = {"FUCK", "SHIT", "VITTU", "HULLU",
                                                        "PERKELE"};
constexpr std::array<std::string_view, 5> kRudeSecond = {"SAATANA", "PILLU", "MUNAT", "PIRU",
                                                         "HELVETTI"};
constexpr std::string_view kGreeting = "* H E L L O  M A S T E R *";

// The master code never sits in the program as one readable text: the build value
// is turned into masked character codes at compile time and joined at run time.
constexpr std::size_t kMasterLength = sizeof(ZEKO_MASTER_CODE) - 1;
static_assert(kMasterLength == 8, "the master code has exactly 8 characters");

constexpr uint8_t kMask = 0x5A;

constexpr std::array<uint8_t, kMasterLength> MaskedMasterCodes() {
  constexpr const char* code = ZEKO_MASTER_CODE;
  std::array<uint8_t, kMasterLength> out{};
  for (std::size_t i = 0; i < kMasterLength; ++i) {
    const auto c = static_cast<uint8_t>(code[i]);
    // Only what the answer field can take: printable characters, no Enter or Backspace.
    if (c < 0x20 || c > 0x7E) throw "the master code must be typeable";
    out[i] = static_cast<uint8_t>(c ^ static_cast<uint8_t>(kMask + i));
  }
  return out;
}

constexpr std::array<uint8_t, kMasterLength> kMasterCodes = MaskedMasterCodes();

std::string AssembleMasterCode() {
  std::string code;
  code.reserve(kMasterLength);
  for (std::size_t i = 0; i < kMasterLength; ++i) {
    code.push_back(static_cast<char>(kMasterCodes[i] ^ static_cast<uint8_t>(kMask + i)));
  }
  return code;
}

bool IsOneOf(const std::string& text, const std::array<std::string_view, 5>& words) {
  for (std::string_view w : words) {
    if (text == w) return true;
  }
  return false;
}

}  // namespace

Verdict CheckAnswer(Game& g) {
  State& s = g.state;
  InputField(g, 26, 16, 14, BLUE);
  if (s.InputText == kCheat) s.InputText = s.CorrectAnswer;

  if ((s.InputText == "K" && s.CorrectAnswer == kYesWord) ||
      (s.InputText == "E" && s.CorrectAnswer == kNoWord)) {
    return Verdict::Correct;
  }
  // A rude word brings up the warning and is then judged like any other answer.
  if (IsOneOf(s.InputText, kRudeFirst) || IsOneOf(s.InputText, kRudeSecond)) {
    ShowLanguageWarning(g);
  } else if (s.InputText == AssembleMasterCode()) {
    SetColor(g, GREEN + BLINK, 0);
    TypeText(g, 25, 30, kGreeting);
    return Verdict::Correct;
  }
  return s.InputText == s.CorrectAnswer ? Verdict::Correct : Verdict::Wrong;
}

}  // namespace zeko
