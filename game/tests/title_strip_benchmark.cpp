// Cost of the title strip's float tiling against plain integer tiling of the
// same panel, measured in the same run; prints the ratio.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "game/title_strip.h"

namespace {

// 1532 px is 21 whole 70 px tiles and a 62 px tail, 22 tiles in all.
constexpr std::int32_t kTile = 70;
constexpr std::int32_t kWidth = 1532;

// Runs the same loop as ForEachTitleTile, with the same tile cap, in int32 arithmetic; it is the
// baseline of the printed ratio.
template <typename Fill>
void ForEachIntegerTile(std::int32_t tile, std::int32_t total, Fill&& fill) {
  std::int32_t x = 0;
  for (int count = 0; x < total && count <= game::kMaxTitleTileIndex; ++count) {
    const std::int32_t w = total - x > tile ? tile : total - x;
    fill(game::TileRect{x, 0, x + w, game::kTitleStripHeight});
    x += w;
  }
}

void BM_FloatTiles(benchmark::State& state) {
  std::int32_t width = kWidth;
  for (auto _ : state) {
    // Marks width as possibly changed on each pass, so the tiling is not folded into a constant.
    benchmark::DoNotOptimize(width);
    std::int64_t sum = 0;
    // Summing the right edges gives the fill a result, which DoNotOptimize then keeps alive.
    game::ForEachTitleTile(kTile, width, [&sum](const game::TileRect& r) { sum += r.right; });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FloatTiles);

void BM_IntegerTiles(benchmark::State& state) {
  std::int32_t width = kWidth;
  for (auto _ : state) {
    benchmark::DoNotOptimize(width);
    std::int64_t sum = 0;
    ForEachIntegerTile(kTile, width, [&sum](const game::TileRect& r) { sum += r.right; });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_IntegerTiles);

// Notes each benchmark's adjusted CPU time as its runs are reported, then prints float time over
// integer time after the console output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_name.function_name == "BM_FloatTiles") floatNs_ = run.GetAdjustedCPUTime();
      if (run.run_name.function_name == "BM_IntegerTiles") intNs_ = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // When the integer run is absent, for example filtered out, no ratio is printed.
    if (intNs_ > 0) {
      std::printf("float tiling / integer tiling (%d px panel): %.2f\n", kWidth, floatNs_ / intNs_);
    }
  }

 private:
  double floatNs_ = 0;
  double intNs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
