/*
 * Pixel helpers over raw row buffers: 24-bit rows stored B, G, R and padded to four bytes, colours
 * as 0x00BBGGRR values with red in the low byte, RGBA input, and premultiplied BGRA output.
 * StretchBands cuts a vertical stretch into bands of bounded height that together cover both
 * images.
 */
#include "toolkit/pixels.h"

#include <algorithm>
#include <cstddef>

#include "toolkit/exception.h"

namespace tk {

namespace {

// Red ends in the low byte and blue in the high one: bytes B=0x10, G=0x20, R=0x30 give 0x00102030.
uint32_t ReadBgr(const uint8_t* p) {
  return static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[0]) << 16);
}

void WriteBgr(uint8_t* p, uint32_t colour) {
  p[0] = static_cast<uint8_t>(colour >> 16);
  p[1] = static_cast<uint8_t>(colour >> 8);
  p[2] = static_cast<uint8_t>(colour);
}

// c * a / 255, rounded to nearest, exact for every byte pair.
uint8_t ScaleByAlpha(uint8_t c, uint8_t a) {
  // Adding t >> 8 before the last shift stands in for dividing by 255: c=200, a=100 give t=20128,
  // and (20128 + 78) >> 8 = 78, as 20000/255 = 78.4 rounds.
  unsigned t = static_cast<unsigned>(c) * a + 128;
  return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace

int32_t Bgr24Stride(int32_t width) {
  // Width 5 needs 15 bytes and is padded to 16.
  return ((width * 3) + 3) & ~3;
}

uint32_t Bgr24Pixel(const ConstBgr24Rows& rows, int32_t x, int32_t y) {
  return ReadBgr(rows.bits + static_cast<ptrdiff_t>(y) * rows.stride +
                 static_cast<ptrdiff_t>(x) * 3);
}

void CopyBgr24ReplacingKey(const ConstBgr24Rows& source, const Bgr24Rows& target, uint32_t key,
                           uint32_t fill) {
  // ReadBgr always yields a zero top byte, so the key's top byte is cleared to let it match. Only
  // the area both buffers share is copied.
  key &= 0x00FFFFFFU;
  const int32_t width = std::min(source.width, target.width);
  const int32_t height = std::min(source.height, target.height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = source.bits + static_cast<ptrdiff_t>(y) * source.stride;
    uint8_t* to = target.bits + static_cast<ptrdiff_t>(y) * target.stride;
    for (int32_t x = 0; x < width; ++x, from += 3, to += 3) {
      uint32_t colour = ReadBgr(from);
      WriteBgr(to, colour == key ? fill : colour);
    }
  }
}

void RgbaToBgr24(std::span<const uint8_t> rgba, const Bgr24Rows& target) {
  if (rgba.size() != static_cast<size_t>(target.width) * static_cast<size_t>(target.height) * 4) {
    throw Exception(L"Pixel buffers of different sizes");
  }
  const uint8_t* from = rgba.data();
  for (int32_t y = 0; y < target.height; ++y) {
    uint8_t* to = target.bits + static_cast<ptrdiff_t>(y) * target.stride;
    for (int32_t x = 0; x < target.width; ++x, from += 4, to += 3) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
}

void PremultiplyRgbaToBgra(std::span<const uint8_t> rgba, std::span<uint8_t> bgra) {
  if (rgba.size() != bgra.size() || rgba.size() % 4 != 0) {
    throw Exception(L"Pixel buffers of different sizes");
  }
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const uint8_t r = rgba[i + 0];
    const uint8_t g = rgba[i + 1];
    const uint8_t b = rgba[i + 2];
    const uint8_t a = rgba[i + 3];
    bgra[i + 0] = ScaleByAlpha(b, a);
    bgra[i + 1] = ScaleByAlpha(g, a);
    bgra[i + 2] = ScaleByAlpha(r, a);
    bgra[i + 3] = a;
  }
}

// Example: 10 source rows into 3 with maxDestRows 1 give srcRows 3. The first cut at source row 3
// lands on destination row 0, a band of no height, so those rows join the next cut: source up to 6
// onto destination up to 1, then 6–9 onto 1–2, then 9–10 onto 2–3. A zero or negative height gives
// no bands.
std::vector<StretchBand> StretchBands(int32_t srcHeight, int32_t destHeight, int32_t maxDestRows) {
  std::vector<StretchBand> bands;
  if (srcHeight <= 0 || destHeight <= 0) return bands;
  // Cut in source rows, so that no band is left without one; the
  // destination's edges follow the stretch's own proportion.
  const int64_t srcRows =
      std::max<int64_t>(1, int64_t{std::max(maxDestRows, 1)} * srcHeight / destHeight);
  const auto destRowOf = [&](int64_t srcRow) {
    return static_cast<int32_t>(srcRow * destHeight / srcHeight);
  };
  StretchBand band;
  for (int64_t bottom = srcRows;; bottom += srcRows) {
    band.srcBottom = static_cast<int32_t>(std::min<int64_t>(bottom, srcHeight));
    band.destBottom = destRowOf(band.srcBottom);
    // Shrinking can leave source rows no destination row of their own: they
    // join the next band, so that both sides stay whole.
    if (band.destBottom > band.destTop) {
      bands.push_back(band);
      band.srcTop = band.srcBottom;
      band.destTop = band.destBottom;
    }
    // The cut is clamped to srcHeight, which maps exactly to destHeight, while every earlier cut
    // maps below it, so the final band is always pushed before the loop ends.
    if (band.srcBottom == srcHeight) break;
  }
  return bands;
}

}  // namespace tk
