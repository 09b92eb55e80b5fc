// What the software speaker costs: CPU time to render one second of the tune.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/music_notation.h"
#include "platform/synth.h"
#include "show/music.h"

namespace zeko {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kBuffer = 1024;

// Keeps the synthesiser fed with the tune, note after note, as the game does.
class TuneFeeder {
 public:
  explicit TuneFeeder(Synth& synth) : synth_(synth) {
    MusicSettings s;
    const auto& tune = TuneFragments();
    for (std::size_t i = 0; i + 1 < tune.size(); ++i) notes_.push_back(ParseMusic(tune[i], s)[0]);
  }
  void TopUp() {
    while (synth_.Pending() < 16) {
      const MusicNote& n = notes_[next_++ % notes_.size()];
      synth_.Add(std::llround(time_ * kRate), std::llround(n.sounding * kRate), n.frequency);
      time_ += n.length;
    }
  }

 private:
  Synth& synth_;
  std::vector<MusicNote> notes_;
  std::size_t next_ = 0;
  double time_ = 0;
};

// One iteration renders one second of continuous music in device-sized buffers.
void BM_RenderOneSecondOfTune(benchmark::State& state) {
  Synth synth(kRate);
  TuneFeeder feeder(synth);
  std::vector<float> buffer(kBuffer);
  for (auto _ : state) {
    for (std::size_t done = 0; done < kRate; done += kBuffer) {
      feeder.TopUp();
      synth.Render(buffer.data(), kBuffer);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRate);
  // Seconds of CPU per second of audio, as a percentage of one core.
  state.counters["core_percent"] = benchmark::Counter(
      0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderOneSecondOfTune)->Unit(benchmark::kMicrosecond);

// Parsing a top-up chunk, as the music trap does every few seconds.
void BM_ParseTopUp(benchmark::State& state) {
  const auto& tune = TuneFragments();
  std::string joined;
  for (int i = 5; i < 15; ++i) joined += tune[static_cast<std::size_t>(i)];
  const std::vector<std::string> refs = {joined};
  for (auto _ : state) {
    MusicSettings s;
    benchmark::DoNotOptimize(ParseMusic("MB X" + ReferenceText(0), s, refs));
  }
}
BENCHMARK(BM_ParseTopUp);

}  // namespace
}  // namespace zeko

BENCHMARK_MAIN();
