// What a waiting game costs: one pass of the stake field's roulette loop (game logic
// only, on the simulated machine), and a 50 ms clock wait on the real clock with the
// 1 ms idle yield beside the naive form that polls without pause.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/real_clock_machine.h"
#include "run/game.h"
#include "platform/sim/sim_machine.h"
#include "screen/colors.h"
#include "screen/console.h"
#include "screen/input_field.h"
#include "shared/shared_block.h"

namespace {

constexpr int kPasses = 1000;

// kPasses roulette passes and then Enter; the time per item is the time per pass.
void BM_RoulettePass(benchmark::State& state) {
  zeko::SimMachine machine;
  zeko::Game g(machine, zeko::LauncherBlock(zeko::kColourSegment));
  int ticks = 0;
  machine.SetTickHook([&] {
    if (++ticks == kPasses) machine.Keys().PushExact("\r");
  });
  for (auto _ : state) {
    ticks = 0;
    g.state.RouletteOn = 1;
    zeko::InputField(g, 4, 15, 24, zeko::GREEN);
    benchmark::DoNotOptimize(g.state.Multiplier);
  }
  state.SetItemsProcessed(state.iterations() * kPasses);
}
BENCHMARK(BM_RoulettePass);

// A 50 ms wait in the attract loop's form (key read, clock test). core_percent is the
// CPU the waiting thread burns per wall-clock second.
void BM_ClockWait(benchmark::State& state) {
  const bool yield = state.range(0) != 0;
  zeko::bench::RealClockMachine machine(yield);
  zeko::Game g(machine, zeko::LauncherBlock(zeko::kColourSegment));
  double cpu = 0;
  double wall = 0;
  uint64_t passes = 0;
  for (auto _ : state) {
    const double cpu_start = zeko::bench::ThreadCpuSeconds();
    const double start = machine.Now();
    const uint64_t idle_start = machine.IdleCalls();
    const double deadline = zeko::Deadline(g, 0.05);
    for (;;) {
      if (!zeko::ReadKey(g).empty()) break;
      if (zeko::ClockReached(g, deadline)) break;
    }
    wall += machine.Now() - start;
    cpu += zeko::bench::ThreadCpuSeconds() - cpu_start;
    passes += (machine.IdleCalls() - idle_start) / 2;  // two polls a pass
  }
  state.counters["core_percent"] = cpu / wall * 100.0;
  state.counters["passes_per_s"] = static_cast<double>(passes) / wall;
}
BENCHMARK(BM_ClockWait)
    ->ArgName("idle_yield")
    ->Arg(1)
    ->Arg(0)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
