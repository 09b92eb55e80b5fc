/*
 * Leads from start-up through attract loop, menu, names and turns to game over, then round again
 * until menu choice 3 makes RunMain return. The steps share g.state: typed entries are read back
 * from InputText, and GameMode, set from the menu, decides who takes turns. RunInProcess turns
 * that return into a new run, carrying only the shared block into the next Game.
 */
#include "game/main_flow.h"

#include "game/high_scores.h"
#include "game/question_bank.h"
#include "game/turn.h"
#include "screen/announce.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/draw_box.h"
#include "screen/input_field.h"
#include "screen/screen_files.h"
#include "screen/sound.h"
#include "screen/text_effects.h"
#include "show/attract.h"
#include "show/board.h"
#include "show/music.h"

namespace zeko {
namespace {

void StartUp(Game& g) {
  State& s = g.state;
  g.rng.Seed(SeedFromClock(Clock(g)));
  s.BankSize = BankSizeInPlay(g);
  CapsLockOn(g);
  // The old floppy-controller port write is left out: there is no such port here.
  for (int i = 0; i < 15; ++i)
    s.block.Colours[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
  FillPrefixTable(g);
  SetKeyTrap(g, ShowHelp);
  KeyTrapOn(g);
  StartMusic(g);
  // DrawQuestion numbers questions from 1, so a 0 here rules none out.
  s.History.fill(0);
}

struct MenuLine {
  int row;
  int column;
  const char* text;
};
constexpr MenuLine kMenu[] = {{11, 32, "VALITSE PELITAPA"},
                              {13, 28, "1 - TIETOKONETTA VASTAAN"},
                              {14, 28, "2 - VASTUSTAJAN KANSSA"},
                              {15, 28, "3 - UUSI OHJELMA"}};

// The menu, asked again from the box up whenever the choice is refused.
void Menu(Game& g) {
  State& s = g.state;
  for (;;) {
    DrawBox(g, 10, 10, 6, BLUE, 0);
    std::string spoken;
    for (const MenuLine& line : kMenu) {
      SetCursor(g, line.row, line.column);
      PrintText(g, line.text, true);
      spoken += spoken.empty() ? "" : " ";
      spoken += std::string(line.text) + ".";
      // The name goes on the free row below the heading, centred: 10 characters with BoxCenter 38
      // start at column 33.
      if (line.row == 11 && g.questions) {
        // Players see (and hear) whose questions they are about to play.
        const std::string& name = g.questions->name;
        SetCursor(g, 12, s.BoxCenter - static_cast<int>(name.size()) / 2);
        PrintText(g, name, true);
        spoken += " " + name + ".";
      }
    }
    Announce(g, spoken);
    InputField(g, 0, 16, 28, BLUE);
    // Compared as text: an empty entry sorts before "1" and "31" after "3", so both are refused.
    // What passes starts with 1, 2 or 3, as RunMain needs when it reads InputText[0].
    if (!(s.InputText < "1") && !(s.InputText > "3")) return;
  }
}

std::string AskName(Game& g, int top, const char* prompt, const char* fallback) {
  DrawBox(g, 10, top, 3, BLUE, 1);
  SetCursor(g, top + 1, 32);
  PrintText(g, prompt, true);
  Announce(g, prompt);
  InputField(g, 15, top + 3, 32, BLUE);
  return g.state.InputText.empty() ? std::string(fallback) : g.state.InputText;
}

void NewGame(Game& g) {
  State& s = g.state;
  for (int p = 1; p <= 2; ++p) {
    // Reset here and not in StartUp, which runs once while RunMain plays many games.
    s.Score[p] = 100;
    s.QuestionCount[p] = 0;
    s.Bet[p] = 0;
    s.Lamps[p] = 0;
  }
  MusicTrapOff(g);
  s.BoxCenter = 30;
  DrawScoreboard(g);
  DrawBox(g, 15, 11, 3, BLUE, 0);
  constexpr const char* kWelcome = "TERVETULOA ZEKO 7000:EEN";
  SlowText(g, 13, 21, kWelcome);
  Announce(g, kWelcome);
  TypeText(g, 14, 21, " ");
}

// Plays turns until one ends the game.
void TurnLoop(Game& g) {
  State& s = g.state;
  for (;;) {
    // In mode 1 only contestant 1 takes turns; the computer, player 2, gains in ScoreTurn when a
    // stake is lost.
    for (s.CurrentPlayer = 1; s.CurrentPlayer <= s.GameMode; ++s.CurrentPlayer) {
      if (PlayTurn(g) == TurnEnd::GameOver) return;
    }
  }
}

}  // namespace

void RunMain(Game& g) {
  State& s = g.state;
  StartUp(g);
  for (;;) {  // the restart point
    SetTextMode(g);
    SetColor(g, 0, 0);
    ClearPage(g);
    AttractLoop(g);
    // Kept so that RestoreScreen can wipe the menu before the name boxes are drawn.
    SaveScreen(g, 1);
    s.BoxCenter = 38;
    Menu(g);
    if (s.InputText == "3") {
      MusicTrapOff(g);
      KeyTrapOff(g);
      SetColor(g, 0, 0);
      ClearPage(g);
      return;  // the caller starts the program anew with the shared block
    }
    s.GameMode = static_cast<int16_t>(s.InputText[0] - '0');
    RestoreScreen(g, 1);
    s.PlayerName[1] = AskName(g, 5, "PELAAJAN NIMI:", "1. PELAAJA");
    s.PlayerName[2] = s.GameMode == 1 ? std::string(kComputerName)
                                      : AskName(g, 15, "VASTUSTAJAN NIMI:", "2. PELAAJA");
    SetColor(g, 0, 0);
    ClearPage(g);
    DrawBoard(g);
    NewGame(g);
    TurnLoop(g);
    GameOver(g);
  }
}

void RunInProcess(Machine& machine, SharedBlock block, const std::function<void(Game*)>& on_run) {
  for (;;) {
    Game game(machine, block);
    on_run(&game);
    RunMain(game);
    // Told before game goes out of scope at the end of this pass, so the receiver can drop its
    // pointer in time.
    on_run(nullptr);
    block = game.state.block;  // menu choice 3: a fresh run with the same block
    machine.Silence();
  }
}

}  // namespace zeko
