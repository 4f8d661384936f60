#pragma once
// Pixel work on plain memory, free of platform code: the bitmap and picture
// classes hand their device-independent rows to these.

#include <cstdint>
#include <span>
#include <vector>

namespace tk {

// Rows of 24-bit pixels in blue, green, red order, top-down, `stride` bytes
// apart.
struct Bgr24Rows {
  uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

struct ConstBgr24Rows {
  const uint8_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// Bytes from one row to the next of a 24-bit device-independent bitmap.
int32_t Bgr24Stride(int32_t width);

// Colours here are 0x00BBGGRR, as GDI writes them.
uint32_t Bgr24Pixel(const ConstBgr24Rows& rows, int32_t x, int32_t y);

// Copies source onto target with both top-left corners together, cut to the
// smaller of the two; source pixels of colour `key` are written as `fill`.
void CopyBgr24ReplacingKey(const ConstBgr24Rows& source, const Bgr24Rows& target, uint32_t key,
                           uint32_t fill);

// R, G, B, A pixels, rows top-down, into target's rows; alpha is dropped. rgba
// holds exactly target's width times height pixels.
void RgbaToBgr24(std::span<const uint8_t> rgba, const Bgr24Rows& target);

// Straight R, G, B, A pixels into the premultiplied B, G, R, A pixels that
// alpha blending reads. Both spans hold the same number of pixels; they may
// be one buffer, converted in place.
void PremultiplyRgbaToBgra(std::span<const uint8_t> rgba, std::span<uint8_t> bgra);

// Rows [srcTop, srcBottom) of a picture stretched onto rows [destTop,
// destBottom) of its destination.
struct StretchBand {
  int32_t srcTop = 0;
  int32_t srcBottom = 0;
  int32_t destTop = 0;
  int32_t destBottom = 0;
};

// A stretch of srcHeight rows onto destHeight rows cut into bands of about
// maxDestRows destination rows, top to bottom, so that a system that stretches
// through a copy of the whole destination copies one band at a time. Each
// band holds at least one source row; a band is taller than maxDestRows only
// where one source row alone covers more. Empty for an empty side.
std::vector<StretchBand> StretchBands(int32_t srcHeight, int32_t destHeight, int32_t maxDestRows);

}  // namespace tk
