// The title strip's tiling as the painting computes it, in 32-bit floats,
// against plain integer tiling of the same 1532-pixel panel. The program
// refuses to time tilings that disagree on a tile.
//
//   tiling_bench [--rounds N] [--calls N]   prints the figure as a JSON line

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "bench/common/alternating.h"
#include "bench/common/count_options.h"
#include "bench/common/guarded_main.h"
#include "game/title_strip.h"

namespace {

constexpr std::int32_t kTile = 70;
constexpr std::int32_t kWidth = 1532;

template <typename Fill>
void ForEachIntegerTile(std::int32_t tile, std::int32_t total, Fill&& fill) {
  std::int32_t x = 0;
  for (int count = 0; x < total && count <= game::kMaxTitleTileIndex; ++count) {
    const std::int32_t w = total - x > tile ? tile : total - x;
    fill(tk::TRect{x, 0, x + w, game::kTitleStripHeight});
    x += w;
  }
}

std::vector<tk::TRect> FloatTiles(std::int32_t width) {
  std::vector<tk::TRect> tiles;
  game::ForEachTitleTile(kTile, width, [&](const tk::TRect& r) { tiles.push_back(r); });
  return tiles;
}

std::vector<tk::TRect> IntegerTiles(std::int32_t width) {
  std::vector<tk::TRect> tiles;
  ForEachIntegerTile(kTile, width, [&](const tk::TRect& r) { tiles.push_back(r); });
  return tiles;
}

int Run(int argc, char** argv) {
  int rounds = 41;
  int calls = 200000;
  bench::ReadCounts(argc, argv, 1, {{"--rounds", &rounds}, {"--calls", &calls}});
  if (FloatTiles(kWidth) != IntegerTiles(kWidth)) {
    throw std::runtime_error("the float and the integer tiling give different tiles");
  }

  // Read and written through volatiles, so that no call is worked out ahead.
  volatile std::int32_t width = kWidth;
  volatile std::int64_t sink = 0;
  const std::vector<bench::Rival> rivals = {
      {"float",
       [&] {
         std::int64_t sum = 0;
         game::ForEachTitleTile(kTile, width, [&](const tk::TRect& r) { sum += r.right; });
         sink = sink + sum;
       }},
      {"integer",
       [&] {
         std::int64_t sum = 0;
         ForEachIntegerTile(kTile, width, [&](const tk::TRect& r) { sum += r.right; });
         sink = sink + sum;
       }},
  };
  const auto times = bench::TimeAlternating(rivals, rounds, calls);
  bench::PrintRatioFigure("title_strip_tiling", times, 0, 1, calls, "", "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunGuarded("tiling_bench", &Run, argc, argv);
}
