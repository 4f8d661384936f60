/*
 * Turns 32-bit RGB rows into rectangles covering every pixel that is not the key colour. SolidRuns
 * splits a row into runs of non-key pixels. SolidRegion walks the rows top-down: an open rectangle
 * grows by a row when the new row has a run over exactly the same columns, and is closed
 * otherwise. Rectangles still open after the last row are kept, and the result is sorted by top,
 * then left.
 */
#include "toolkit/colour_key_region.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tk {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;

struct Run {
  int32_t left;
  int32_t right;
};

std::vector<Run> SolidRuns(const uint32_t* row, int32_t width, uint32_t key) {
  std::vector<Run> runs;
  int32_t x = 0;
  while (x < width) {
    while (x < width && (row[x] & kRgbMask) == key) ++x;
    const int32_t left = x;
    while (x < width && (row[x] & kRgbMask) != key) ++x;
    if (x > left) runs.push_back({left, x});
  }
  return runs;
}

}  // namespace

std::vector<TRect> SolidRegion(const ConstRgb32Rows& rows, uint32_t keyRgb) {
  const uint32_t key = keyRgb & kRgbMask;
  std::vector<TRect> done;
  // Rectangles still growing downwards: those whose run the last row repeated.
  std::vector<TRect> open;
  for (int32_t y = 0; y < rows.height; ++y) {
    const uint32_t* row = rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.stride;
    std::vector<TRect> next;
    size_t o = 0;
    for (const Run& run : SolidRuns(row, rows.width, key)) {
      // Both lists are ordered by left edge: close what ends before this run.
      while (o < open.size() && open[o].left < run.left) done.push_back(open[o++]);
      if (o < open.size() && open[o].left == run.left && open[o].right == run.right) {
        TRect grown = open[o++];
        grown.bottom = y + 1;
        next.push_back(grown);
      } else {
        next.push_back({run.left, y, run.right, y + 1});
      }
    }
    while (o < open.size()) done.push_back(open[o++]);
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  std::stable_sort(done.begin(), done.end(), [](const TRect& a, const TRect& b) {
    return a.top != b.top ? a.top < b.top : a.left < b.left;
  });
  return done;
}

}  // namespace tk
