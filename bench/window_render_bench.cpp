// What a window frame costs before SDL: rendering the page into pixels, and a PNG
// of it (F12, kysreplay's png). At 60 frames a second a frame has 16.7 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/vga/png_file.h"
#include "platform/vga/vga_renderer.h"

namespace zeko {
namespace {

TextPage BusyPage() {
  TextPage page;
  for (int i = 0; i < kVisibleBytes; i += 2) {
    page.bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7);
    page.bytes[static_cast<std::size_t>(i + 1)] = static_cast<uint8_t>(i * 13);
  }
  return page;
}

void BM_RenderPageColour(benchmark::State& state) {
  const TextPage page = BusyPage();
  std::vector<uint8_t> out(kScreenWidth * kScreenHeight * 3);
  for (auto _ : state) {
    RenderPage(page, true, {}, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderPageColour);

void BM_RenderPageMono(benchmark::State& state) {
  const TextPage page = BusyPage();
  std::vector<uint8_t> out(kScreenWidth * kScreenHeight * 3);
  for (auto _ : state) {
    RenderPage(page, false, {.mono = true}, out.data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderPageMono);

void BM_WritePng(benchmark::State& state) {
  const Image image = RenderPage(BusyPage(), true, {});
  const auto path = std::filesystem::temp_directory_path() / "zeko-bench-frame.png";
  for (auto _ : state) benchmark::DoNotOptimize(WritePng(path, image));
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zeko

BENCHMARK_MAIN();
