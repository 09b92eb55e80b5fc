#include "game/turn.h"

#include <string>

#include "game/answer_check.h"
#include "game/question_bank.h"
#include "screen/announce.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/draw_box.h"
#include "screen/input_field.h"
#include "screen/text_effects.h"
#include "show/board.h"
#include "show/mascot.h"

namespace zeko {
namespace {

// CP437: Ä is 0x8E, Ö is 0x99.
constexpr const char* kStakePrompt1 = "ANNA PISTEM\x8E\x8ER\x8E";
constexpr const char* kStakePrompt2 = "TAI X-HY\x99KK\x8EYSPELI";

int Other(int p) { return p == 1 ? 2 : 1; }

std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// Whose turn, the question's number, the score that bounds the stake, and the prompt.
void SayStakePrompt(Game& g) {
  const State& s = g.state;
  const int p = s.CurrentPlayer;
  Announce(g, Trimmed(NumberText(s.QuestionCount[p])) + ". KYSYMYS, " + s.PlayerName[p] + ", " +
                  PointsText(s.Score[p]) + ". " + kStakePrompt1 + " " + kStakePrompt2 + ".");
}

void SayScores(Game& g) {
  const State& s = g.state;
  std::string text;
  for (int p = 1; p <= 2; ++p) {
    text += s.PlayerName[p] + ": " + PointsText(s.Score[p]) + ", " + LampsText(s.Lamps[p]) + ".";
    if (p == 1) text += " ";
  }
  Announce(g, text);
}

void SayVerdict(Game& g, Verdict verdict) {
  const std::string answer = std::string("OIKEA VASTAUS: ") + g.state.CorrectAnswer;
  Announce(g, verdict == Verdict::Correct ? answer : "V\x8E\x8ER\x8E VASTAUS. " + answer);
}

void TurnStart(Game& g) {
  State& s = g.state;
  const int p = s.CurrentPlayer;
  s.BoxCenter = 30;
  DrawScoreboard(g);
  MascotBlink(g);
  DrawBox(g, 15, 11, 3, BLUE, 0);
  ++s.QuestionCount[p];
  TypeText(g, 12, 25, NumberText(s.QuestionCount[p]) + ". KYSYMYS");
  TypeText(g, 14, 25, s.PlayerName[p]);

  // The highlighted name bar stays until the next scoreboard redraw.
  const int bar_row = p == 1 ? 2 : 21;
  SetColor(g, WHITE, 0);
  PrintAt(g, bar_row, 2, kNameBar);
  SetColor(g, 0, WHITE);
  SetCursor(g, bar_row, 9);
  std::string name = s.PlayerName[p];  // CenterField pads its argument
  CenterField(g, name);
  SetCursor(g, 1, 1);

  s.BoxCenter = 38;
  DrawBox(g, 30, 6, 1, RED, 0);
  PrintAt(g, 7, 35, "BONUS");
  s.BoxCenter = 30;
  DrawBox(g, 15, 10, 5, GREEN, 1);
}

// Asks until the entry is a valid stake or an allowed attack.
void StakePrompt(Game& g) {
  State& s = g.state;
  for (;;) {
    SetColor(g, BRIGHTWHITE, GREEN);
    PrintAt(g, 12, 24, kStakePrompt1);
    PrintAt(g, 13, 24, kStakePrompt2);
    s.RouletteOn = 1;
    s.AttackMode = 0;
    SetColor(g, BRIGHTWHITE, GREEN);
    PrintAt(g, 15, 24, std::string(24, ' '));
    // The limit follows the score's printed length, so it grows with the score.
    const int limit = static_cast<int>(NumberText(s.Score[s.CurrentPlayer]).size());
    SayStakePrompt(g);
    InputField(g, limit, 15, 24, GREEN);
    switch (JudgeStake(s)) {
      case StakeEntry::Refused:
        break;
      case StakeEntry::Attack:
        Announce(g, "X-HY\x99KK\x8EYSPELI");
        return;
      case StakeEntry::Stake:
        // Said once, as the stake fixes it: the spinning before is never said.
        Announce(g, "BONUS" + NumberText(s.Multiplier) + " X");
        return;
    }
  }
}

void AfterTurnErase(Game& g, int color, int column, int first_row, int last_row, int width) {
  SetColor(g, color, 0);
  const std::string blanks(static_cast<std::size_t>(width), ' ');
  for (int row = first_row; row <= last_row; ++row) PrintAt(g, row, column, blanks);
}

}  // namespace

StakeValue ReadStakeValue(std::string_view text) {
  StakeValue v;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    v.negative = text[i] == '-';
    ++i;
  }
  constexpr uint64_t kMax = ~uint64_t{0};
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    v.whole = v.whole > (kMax - digit) / 10 ? kMax : v.whole * 10 + digit;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      if (text[i] != '0') v.fraction = true;
    }
  }
  return v;
}

StakeEntry JudgeStake(State& s) {
  const int p = s.CurrentPlayer;
  if (s.InputText == "X") {
    if (s.Lamps[1] < 1 || s.Lamps[2] < 1) return StakeEntry::Refused;
    s.AttackMode = 1;
    return StakeEntry::Attack;
  }
  const StakeValue v = ReadStakeValue(s.InputText);
  // Below 1: a negative value, or nothing before the decimal point.
  if (v.negative || v.whole == 0) return StakeEntry::Refused;
  // Above the score, compared as whole numbers so no rounding lets a stake slip by.
  const double score = s.Score[p];
  if (score < 1) return StakeEntry::Refused;
  if (score < 18446744073709551616.0) {
    const auto whole_score = static_cast<uint64_t>(score);
    if (v.whole > whole_score || (v.whole == whole_score && v.fraction)) return StakeEntry::Refused;
  }
  s.Bet[p] = static_cast<double>(v.whole);
  return StakeEntry::Stake;
}

void ScoreTurn(State& s, Verdict verdict) {
  const int p = s.CurrentPlayer;
  const bool attack = s.AttackMode != 0;
  if (verdict == Verdict::Correct) {
    if (attack) {
      --s.Lamps[Other(p)];
    } else {
      s.Score[p] += s.Multiplier * s.Bet[p];
      ++s.Lamps[p];
    }
    return;
  }
  if (attack) {
    --s.Lamps[p];
    return;
  }
  s.Score[p] -= s.Bet[p];
  if (s.GameMode == 1) {  // the computer wins what the contestant would have won
    s.Score[2] += s.Multiplier * s.Bet[1];
    ++s.Lamps[2];
  }
}

bool GameEnds(const State& s) {
  if (s.Lamps[1] == 10 || s.Lamps[2] == 10) return true;
  return s.Score[1] < 1 || s.Score[2] < 1;
}

int ChooseWinner(const State& s) {
  if (s.Lamps[1] == 10) return 1;
  if (s.Lamps[2] == 10) return 2;
  if (s.Score[1] > s.Score[2]) return 1;
  if (s.Score[2] > s.Score[1]) return 2;
  return 1;  // equal scores cannot end a game; contestant 1 is tested first
}

TurnEnd PlayTurn(Game& g) {
  State& s = g.state;
  TurnStart(g);
  StakePrompt(g);

  DrawQuestion(g);
  ShowQuestion(g);
  const Verdict verdict = CheckAnswer(g);
  SayVerdict(g, verdict);
  if (verdict == Verdict::Correct) {
    ShowCorrectVerdict(g);
  } else {
    ShowWrongVerdict(g);
  }
  ScoreTurn(s, verdict);

  DrawScoreboard(g);
  SayScores(g);
  AfterTurnErase(g, 0, 55, 6, 10, 7);  // the verdict picture
  // The question box of the last turn stays on screen when the game ends.
  if (GameEnds(s)) return TurnEnd::GameOver;
  AfterTurnErase(g, BLUE, 9, 10, 17, 46);
  return TurnEnd::NextTurn;
}

}  // namespace zeko
