#pragma once
// Reading of PNG pictures into 8-bit RGBA, on zlib alone. No platform code:
// the picture controls convert the result into their own bitmaps.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "toolkit/exception.h"

namespace tk {

// A PNG file that cannot be read: its message names what is wrong with it.
class EPngError : public Exception {
 public:
  using Exception::Exception;
};

struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  // width * height pixels of R, G, B, A; straight alpha, rows top-down.
  std::vector<uint8_t> rgba;
  // The file carries transparency: an alpha channel or a tRNS chunk.
  bool hasAlpha = false;
};

// Largest picture accepted, checked before any memory is reserved: each side,
// and the decompressed scanlines and the RGBA result together.
inline constexpr uint32_t kPngMaxDimension = 16384;
inline constexpr uint64_t kPngMaxDecodeBytes = uint64_t{256} * 1024 * 1024;

// What a file's header commits a decode to: the decompressed scanlines (a
// filter byte and the packed samples of each row of each pass) and the RGBA
// result. A decode holds the result and at most two rows of scanlines, so
// this bounds what it reserves.
struct PngReservation {
  uint64_t scanlineBytes = 0;
  uint64_t rgbaBytes = 0;
};

// The reservation for a file with this IHDR chunk body and this many bytes of
// IDAT data in all. Throws EPngError instead for a bad header, a picture over
// the limits, or too little data to inflate to the scanlines.
PngReservation PngReservationFor(std::span<const uint8_t> ihdr, uint64_t idatBytes);

// Decodes a whole PNG file held in memory. Every colour type, bit depth,
// filter and Adam7 interlacing is read; 16-bit samples keep their high byte.
// Throws EPngError for anything damaged, truncated or too large.
PngImage DecodePng(std::span<const uint8_t> data);

// The picture's size and transparency, once its header has been read.
struct PngFormat {
  uint32_t width = 0;
  uint32_t height = 0;
  bool hasAlpha = false;
};
// Gives the buffer the pixels go into: width * height * 4 bytes, or an empty
// span to refuse (the decode then throws EPngError).
using PngTarget = std::function<std::span<uint8_t>(const PngFormat& format)>;

// The same decode, writing the RGBA rows straight into the caller's buffer,
// so that a picture needs no second copy of its pixels. Nothing is written
// into the target after a throw other than rows already decoded.
PngFormat DecodePngInto(std::span<const uint8_t> data, const PngTarget& target);

}  // namespace tk
