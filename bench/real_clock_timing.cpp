// Runs the game's timed routines on the real clocks and reports how closely they keep
// time: the 7-second waits, Pause, the SlowText steps, the TypeText pace, and how many
// roulette draws a waiting stake field makes per second (idling until the next frame and
// in the naive form without it), with the CPU each costs.
//
//   real_clock_timing [waits] [pause] [slow] [type] [roulette]   (default: all)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/real_clock_machine.h"
#include "run/game.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/input_field.h"
#include "screen/sound.h"
#include "screen/text_effects.h"
#include "shared/shared_block.h"
#include "show/mascot.h"

namespace {

using zeko::Game;
using zeko::bench::RealClockMachine;

struct Run {
  explicit Run(bool yield = true)
      : machine(yield), game(machine, zeko::LauncherBlock(zeko::kColourSegment)) {}
  RealClockMachine machine;
  Game game;
};

struct Summary {
  double median = 0, min = 0, max = 0;
  std::size_t n = 0;
};

Summary Summarise(std::vector<double> v) {
  Summary s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  s.n = v.size();
  s.min = v.front();
  s.max = v.back();
  s.median = v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
  return s;
}

void Row(const char* what, const char* target, const std::string& measured, bool ok) {
  std::printf("| %-38s | %-22s | %-44s | %-4s |\n", what, target, measured.c_str(),
              ok ? "yes" : "NO");
  std::fflush(stdout);
}

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f ms", seconds * 1000);
  return text;
}

// Twenty 7-second waits, each in the attract loop's form (a key read and a clock
// test per pass), run side by side so the whole takes 7 s instead of 140 s.
void SevenSecondWaits() {
  constexpr int kWaits = 20;
  std::vector<double> errors(kWaits);
  std::vector<std::thread> threads;
  for (int i = 0; i < kWaits; ++i) {
    threads.emplace_back([&errors, i] {
      Run run;
      Game& g = run.game;
      const double start = run.machine.Now();
      const double deadline = zeko::Deadline(g, 7.0);
      for (;;) {
        if (!zeko::ReadKey(g, deadline).empty()) break;
        if (zeko::ClockReached(g, deadline)) break;
      }
      errors[static_cast<std::size_t>(i)] = run.machine.Now() - start - 7.0;
    });
  }
  for (auto& t : threads) t.join();
  const Summary s = Summarise(errors);
  Row("7-second wait, error (20 waits)", "within +-10 ms",
      "median " + Ms(s.median) + ", range " + Ms(s.min) + " .. " + Ms(s.max),
      std::fabs(s.median) <= 0.010);
}

void Pauses() {
  constexpr int kPauses = 50;
  Run run;
  std::vector<double> errors;
  for (int i = 0; i < kPauses; ++i) {
    const double start = run.machine.Now();
    zeko::Pause(run.game);
    errors.push_back(run.machine.Now() - start - 0.1);
  }
  const Summary s = Summarise(errors);
  Row("Pause, error (50 pauses)", "within +-3 ms of 0.1 s",
      "median " + Ms(s.median) + ", range " + Ms(s.min) + " .. " + Ms(s.max),
      std::fabs(s.median) <= 0.003);
}

// The welcome line, twice; a step is from one character appearing on the page to the
// next (the last: to the routine's return). The page is compared at every poll.
void SlowTextSteps() {
  Run run;
  std::vector<uint8_t> shown(run.machine.Page().bytes.begin(), run.machine.Page().bytes.end());
  std::vector<double> appeared;
  run.machine.SetPollHook([&] {
    const auto& page = run.machine.Page().bytes;
    if (std::memcmp(page.data(), shown.data(), shown.size()) == 0) return;
    std::copy(page.begin(), page.end(), shown.begin());
    appeared.push_back(run.machine.Now());
  });
  std::vector<double> errors;
  for (int i = 0; i < 2; ++i) {
    // Black blanks, so every character of the line (its blank too) changes the page.
    zeko::SetColor(run.game, 0, 0);
    zeko::ClearPage(run.game);
    zeko::SetColor(run.game, zeko::BRIGHTWHITE, zeko::BLUE);
    appeared.clear();
    zeko::SlowText(run.game, 13, 21, "TERVETULOA ZEKO 7000:EEN");
    appeared.push_back(run.machine.Now());
    // The first change is the cleared page being noticed, not a character.
    for (std::size_t k = 2; k < appeared.size(); ++k)
      errors.push_back(appeared[k] - appeared[k - 1] - 0.1);
  }
  const Summary s = Summarise(errors);
  Row("SlowText step, error (2 x 24 steps)", "within +-3 ms of 0.1 s",
      "median " + Ms(s.median) + ", range " + Ms(s.min) + " .. " + Ms(s.max),
      std::fabs(s.median) <= 0.003);
}

// 200 characters in five lines of 40 at tempo 170 and 190 (side by side).
void TypingPace() {
  const int tempos[] = {170, 190};
  double measured[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&measured, &tempos, i] {
      Run run;
      Game& g = run.game;
      zeko::PlayMusic(g, "T" + std::to_string(tempos[i]));
      const std::string line = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJKLM";  // 40
      const double start = run.machine.Now();
      for (int row = 10; row < 15; ++row) zeko::TypeText(g, row, 20, line);
      measured[i] = (run.machine.Now() - start) / 200.0;
    });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < 2; ++i) {
    const double expected = 11.25 / tempos[i];
    const double off = (measured[i] / expected - 1.0) * 100.0;
    char text[96];
    std::snprintf(text, sizeof text, "%.2f ms a character (expected %.2f), %+.2f %%",
                  measured[i] * 1000, expected * 1000, off);
    const std::string what = "typing pace at tempo " + std::to_string(tempos[i]) + " (200 chars)";
    Row(what.c_str(), "within +-2 %", text, std::fabs(off) <= 2.0);
  }
}

// The stake field with the roulette on, nothing typed for 10 s, then Enter.
struct RouletteResult {
  double draws_per_second = 0;
  double distinct_shown_per_second = 0;
  double cpu_percent = 0;
};

RouletteResult Roulette(bool yield) {
  constexpr double kSeconds = 10.0;
  Run run(yield);
  Game& g = run.game;
  const double start = run.machine.Now();
  bool sent = false;
  int changes = 0;
  uint8_t last_digit = 0;
  run.machine.SetPollHook([&] {
    const uint8_t digit = run.machine.Page().Char(7, 44);
    if (digit != last_digit) {
      ++changes;
      last_digit = digit;
    }
    if (!sent && run.machine.Now() - start >= kSeconds) {
      run.machine.Keys().PushExact("\r");
      sent = true;
    }
  });
  g.state.RouletteOn = 1;
  const double cpu_start = zeko::bench::ThreadCpuSeconds();
  const uint64_t idle_start = run.machine.IdleCalls();
  zeko::InputField(g, 4, 15, 24, zeko::GREEN);
  const double wall = run.machine.Now() - start;
  RouletteResult r;
  // Every pass that finds no key spins once and idles once.
  r.draws_per_second = static_cast<double>(run.machine.IdleCalls() - idle_start) / wall;
  r.distinct_shown_per_second = changes / wall;
  r.cpu_percent = (zeko::bench::ThreadCpuSeconds() - cpu_start) / wall * 100.0;
  return r;
}

void RouletteRates() {
  // One after the other: a spinning neighbour would slow the yielding one's wake-ups.
  const RouletteResult with_yield = Roulette(true);
  const RouletteResult naive = Roulette(false);
  char text[128];
  std::snprintf(text, sizeof text, "%.0f draws/s, %.2f %% of a core", with_yield.draws_per_second,
                with_yield.cpu_percent);
  Row("roulette, idle until the next frame (10 s)", "once a frame: <= 70 draws/s", text,
      with_yield.draws_per_second <= 70);
  std::snprintf(text, sizeof text, "%.0f draws/s, %.1f %% of a core", naive.draws_per_second,
                naive.cpu_percent);
  Row("roulette, naive form: no yield (10 s)", "(comparison)", text, true);
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::string> wanted(argv + 1, argv + argc);
  auto want = [&](const char* name) { return wanted.empty() || wanted.count(name) > 0; };
  std::printf("| %-38s | %-22s | %-44s | %-4s |\n", "what", "target", "measured", "met");
  std::printf("|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(24, '-').c_str(),
              std::string(46, '-').c_str(), std::string(6, '-').c_str());
  if (want("waits")) SevenSecondWaits();
  if (want("pause")) Pauses();
  if (want("slow")) SlowTextSteps();
  if (want("type")) TypingPace();
  if (want("roulette")) RouletteRates();
  return 0;
}
