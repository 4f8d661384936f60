#include "toolkit/png/png_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#define ZLIB_CONST
#include <zlib.h>

// SSE2 is part of every build here (x86-64, and the 32-bit build compiles
// with -msse2); QV_PNG_SCALAR keeps the plain loops, so tests can check both.
#if defined(__SSE2__) && !defined(QV_PNG_SCALAR)
#include <emmintrin.h>
#define QV_PNG_SSE2 1
#endif

#include "toolkit/number_text.h"

namespace tk {
namespace {

constexpr std::array<uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};

constexpr uint32_t ChunkType(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
         (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

constexpr uint32_t kIHDR = ChunkType("IHDR");
constexpr uint32_t kPLTE = ChunkType("PLTE");
constexpr uint32_t kIDAT = ChunkType("IDAT");
constexpr uint32_t kIEND = ChunkType("IEND");
constexpr uint32_t kTRNS = ChunkType("tRNS");

constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

// Deflate's densest code is a 258-byte match in two bits (one-bit length and
// distance codes), so no stream inflates to more than 1032 times its size.
constexpr uint64_t kMaxInflateRatio = 258 * 8 / 2;

enum ColourType : uint8_t {
  ctGrey = 0,
  ctRgb = 2,
  ctPalette = 3,
  ctGreyAlpha = 4,
  ctRgba = 6,
};

[[noreturn]] void Fail(const std::wstring& problem) {
  throw EPngError(L"Invalid PNG image: " + problem);
}

std::wstring Num(uint64_t value) {
  return DecimalText(value);
}

// Only called on types already checked to be four ASCII letters.
std::wstring ChunkName(uint32_t type) {
  std::wstring name;
  for (int shift = 24; shift >= 0; shift -= 8) {
    name += static_cast<wchar_t>((type >> shift) & 0xFF);
  }
  return name;
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

struct Header {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t depth = 0;
  uint8_t colourType = 0;
  bool interlaced = false;

  unsigned Channels() const {
    switch (colourType) {
      case ctRgb:
        return 3;
      case ctGreyAlpha:
        return 2;
      case ctRgba:
        return 4;
      default:
        return 1;
    }
  }
  unsigned BitsPerPixel() const { return Channels() * depth; }
  // Distance in bytes to the corresponding byte of the pixel on the left.
  size_t FilterDistance() const { return std::max(1u, BitsPerPixel() / 8); }
  uint64_t RowBytes(uint32_t pixels) const { return (uint64_t{pixels} * BitsPerPixel() + 7) / 8; }
};

// One sub-image: the whole picture, or one of the seven Adam7 passes.
struct Pass {
  uint32_t x0, y0, dx, dy;
  uint32_t width, height;
};

std::vector<Pass> PassesOf(const Header& h) {
  if (!h.interlaced) return {{0, 0, 1, 1, h.width, h.height}};
  static constexpr std::array<std::array<uint32_t, 4>, 7> kAdam7 = {{
      {0, 0, 8, 8},
      {4, 0, 8, 8},
      {0, 4, 4, 8},
      {2, 0, 4, 4},
      {0, 2, 2, 4},
      {1, 0, 2, 2},
      {0, 1, 1, 2},
  }};
  std::vector<Pass> passes;
  for (const auto& [x0, y0, dx, dy] : kAdam7) {
    const uint32_t w = h.width > x0 ? (h.width - x0 + dx - 1) / dx : 0;
    const uint32_t ht = h.height > y0 ? (h.height - y0 + dy - 1) / dy : 0;
    passes.push_back({x0, y0, dx, dy, w, ht});
  }
  return passes;
}

// Size of the filtered data: an empty pass has no rows and no filter bytes.
uint64_t FilteredSize(const Header& h, const std::vector<Pass>& passes) {
  uint64_t total = 0;
  for (const Pass& p : passes) {
    if (p.width != 0) total += uint64_t{p.height} * (1 + h.RowBytes(p.width));
  }
  return total;
}

uint64_t RgbaBytes(const Header& h) {
  return uint64_t{h.width} * h.height * 4;
}

bool DepthAllowed(uint8_t colourType, uint8_t depth) {
  switch (colourType) {
    case ctGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case ctPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case ctRgb:
    case ctGreyAlpha:
    case ctRgba:
      return depth == 8 || depth == 16;
    default:
      return false;
  }
}

Header ParseHeader(std::span<const uint8_t> body) {
  if (body.size() != 13) Fail(L"bad IHDR: length " + Num(body.size()) + L" instead of 13");
  Header h;
  h.width = ReadU32(body.data());
  h.height = ReadU32(body.data() + 4);
  h.depth = body[8];
  h.colourType = body[9];
  if (h.width == 0) Fail(L"bad IHDR: width is zero");
  if (h.height == 0) Fail(L"bad IHDR: height is zero");
  if (h.colourType > ctRgba || h.colourType == 1 || h.colourType == 5) {
    Fail(L"bad IHDR: unknown colour type " + Num(h.colourType));
  }
  if (!DepthAllowed(h.colourType, h.depth)) {
    Fail(L"bad IHDR: bit depth " + Num(h.depth) + L" is not allowed for colour type " +
         Num(h.colourType));
  }
  if (body[10] != 0) Fail(L"bad IHDR: unknown compression method " + Num(body[10]));
  if (body[11] != 0) Fail(L"bad IHDR: unknown filter method " + Num(body[11]));
  if (body[12] > 1) Fail(L"bad IHDR: unknown interlace method " + Num(body[12]));
  h.interlaced = body[12] == 1;
  if (h.width > kPngMaxDimension || h.height > kPngMaxDimension ||
      FilteredSize(h, PassesOf(h)) + RgbaBytes(h) > kPngMaxDecodeBytes) {
    Fail(L"image too large (" + Num(h.width) + L" x " + Num(h.height) + L" pixels)");
  }
  return h;
}

// Inflates the IDAT data a piece at a time, straight into where the caller
// wants each row, refusing a stream that yields fewer or more bytes than the
// header promises.
class Inflater {
 public:
  Inflater(const std::vector<std::span<const uint8_t>>& chunks, uint64_t size)
      : chunks_(chunks), size_(size) {
    if (inflateInit(&stream_) != Z_OK) Fail(L"cannot start the decompressor");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Fills out with the next n bytes of the stream.
  void Read(uint8_t* out, size_t n) {
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(n);
    while (stream_.avail_out > 0) {
      if (ended_ || (stream_.avail_in == 0 && !NextChunk())) {
        Fail(L"too little image data (" + Num(produced_ + n - stream_.avail_out) + L" of " +
             Num(size_) + L" bytes)");
      }
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK) {
        BadData();
      }
    }
    produced_ += n;
  }

  // After the last row: the stream must end there, with no data behind it.
  void Finish() {
    while (!ended_) {
      if (stream_.avail_in == 0 && !NextChunk()) Fail(L"compressed image data ends early");
      uint8_t spare = 0;
      stream_.next_out = &spare;
      stream_.avail_out = 1;
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (stream_.avail_out == 0) Fail(L"too much image data");
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK) {
        BadData();
      }
    }
    if (stream_.avail_in > 0 || NextChunk()) {
      Fail(L"too much image data (IDAT data after the end of the compressed stream)");
    }
  }

 private:
  // Moves the input on to the next non-empty chunk; false when none is left.
  bool NextChunk() {
    while (next_ < chunks_.size()) {
      const std::span<const uint8_t> chunk = chunks_[next_++];
      if (!chunk.empty()) {
        stream_.next_in = chunk.data();
        stream_.avail_in = static_cast<uInt>(chunk.size());
        return true;
      }
    }
    return false;
  }

  [[noreturn]] void BadData() const {
    Fail(std::wstring(L"bad compressed image data") +
         (stream_.msg != nullptr ? L" (" + Widen(stream_.msg) + L")" : L""));
  }

  static std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<uint8_t>(*text));
    return wide;
  }

  z_stream stream_{};
  const std::vector<std::span<const uint8_t>>& chunks_;
  size_t next_ = 0;
  uint64_t size_;
  uint64_t produced_ = 0;
  bool ended_ = false;
};

// Branch-free, with the standard's tie order (a, then b, then c): the
// distances of p = a + b - c to a, b and c are |b - c|, |a - c| and
// |a + b - 2c|.
inline unsigned Paeth(unsigned a, unsigned b, unsigned c) {
  const int pa = std::abs(int(b) - int(c));
  const int pb = std::abs(int(a) - int(c));
  const int pc = std::abs(int(a) + int(b) - 2 * int(c));
  const unsigned ab = pb < pa ? b : a;
  const int pab = pb < pa ? pb : pa;
  return pc < pab ? c : ab;
}

#if QV_PNG_SSE2
// The pixel-at-a-time filters for 3 and 4 bytes a pixel, with the bytes of one
// pixel side by side in a register: each pixel still waits for the one on its
// left, but its channels are done together.
template <size_t Bpp>
__m128i LoadPixel(const uint8_t* p) {
  uint32_t bits = 0;
  std::memcpy(&bits, p, Bpp);
  return _mm_cvtsi32_si128(static_cast<int>(bits));
}

template <size_t Bpp>
void StorePixel(uint8_t* p, __m128i pixel) {
  const auto bits = static_cast<uint32_t>(_mm_cvtsi128_si32(pixel));
  std::memcpy(p, &bits, Bpp);
}

template <size_t Bpp>
void UnfilterSubSse2(uint8_t* row, size_t n) {
  __m128i left = _mm_setzero_si128();
  for (size_t i = 0; i < n; i += Bpp) {
    left = _mm_add_epi8(LoadPixel<Bpp>(row + i), left);
    StorePixel<Bpp>(row + i, left);
  }
}

template <size_t Bpp>
void UnfilterAverageSse2(uint8_t* row, const uint8_t* prior, size_t n) {
  const __m128i ones = _mm_set1_epi8(1);
  __m128i left = _mm_setzero_si128();
  for (size_t i = 0; i < n; i += Bpp) {
    const __m128i up = LoadPixel<Bpp>(prior + i);
    // pavgb rounds up; the filter rounds down.
    const __m128i average =
        _mm_sub_epi8(_mm_avg_epu8(left, up), _mm_and_si128(_mm_xor_si128(left, up), ones));
    left = _mm_add_epi8(LoadPixel<Bpp>(row + i), average);
    StorePixel<Bpp>(row + i, left);
  }
}

inline __m128i Abs16(__m128i v) {
  return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// In 16-bit lanes. At the first pixel a = c = 0, which makes b the nearest,
// as the filter wants there.
template <size_t Bpp>
void UnfilterPaethSse2(uint8_t* row, const uint8_t* prior, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero;
  __m128i c = zero;
  for (size_t i = 0; i < n; i += Bpp) {
    const __m128i b = _mm_unpacklo_epi8(LoadPixel<Bpp>(prior + i), zero);
    __m128i pa = _mm_sub_epi16(b, c);
    __m128i pb = _mm_sub_epi16(a, c);
    __m128i pc = _mm_add_epi16(pa, pb);
    pa = Abs16(pa);
    pb = Abs16(pb);
    pc = Abs16(pc);
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    __m128i nearest = Select(_mm_cmpeq_epi16(pb, smallest), b, c);
    nearest = Select(_mm_cmpeq_epi16(pa, smallest), a, nearest);
    const __m128i pixel = _mm_add_epi8(LoadPixel<Bpp>(row + i), _mm_packus_epi16(nearest, nearest));
    StorePixel<Bpp>(row + i, pixel);
    a = _mm_unpacklo_epi8(pixel, zero);
    c = b;
  }
}
#endif

// Reverses one row's filter in place; prior is the unfiltered row above (zeros
// for a pass's first row). Bpp is the filter distance, fixed per instance so
// that each loop runs without tests for the row's first pixel.
template <size_t Bpp>
void UnfilterRow(uint8_t filter, uint8_t* __restrict row, const uint8_t* __restrict prior,
                 size_t n) {
#if QV_PNG_SSE2
  if constexpr (Bpp == 3 || Bpp == 4) {
    switch (filter) {
      case 1:
        UnfilterSubSse2<Bpp>(row, n);
        return;
      case 3:
        UnfilterAverageSse2<Bpp>(row, prior, n);
        return;
      case 4:
        UnfilterPaethSse2<Bpp>(row, prior, n);
        return;
      default:
        break;
    }
  }
#endif
  const size_t head = std::min(Bpp, n);
  switch (filter) {
    case 1:
      for (size_t i = Bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - Bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
      break;
    case 3:
      for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + (prior[i] >> 1));
      for (size_t i = Bpp; i < n; ++i) {
        row[i] = uint8_t(row[i] + ((unsigned{row[i - Bpp]} + prior[i]) >> 1));
      }
      break;
    case 4:
      // With no pixel on the left, a = c = 0 and the predictor is b.
      for (size_t i = 0; i < head; ++i) row[i] = uint8_t(row[i] + prior[i]);
      for (size_t i = Bpp; i < n; ++i) {
        row[i] = uint8_t(row[i] + Paeth(row[i - Bpp], prior[i], prior[i - Bpp]));
      }
      break;
    default:  // 0 leaves the row; types above 4 are refused by the caller
      break;
  }
}

using UnfilterFn = void (*)(uint8_t, uint8_t*, const uint8_t*, size_t);

UnfilterFn UnfilterFor(size_t bpp) {
  switch (bpp) {
    case 1:
      return UnfilterRow<1>;
    case 2:
      return UnfilterRow<2>;
    case 3:
      return UnfilterRow<3>;
    case 4:
      return UnfilterRow<4>;
    case 6:
      return UnfilterRow<6>;
    default:
      return UnfilterRow<8>;
  }
}

// Sample i of a row (samples counted across channels), at its full depth.
unsigned Sample(const uint8_t* row, size_t i, unsigned depth) {
  switch (depth) {
    case 16:
      return (unsigned{row[2 * i]} << 8) | row[2 * i + 1];
    case 8:
      return row[i];
    default: {
      const size_t bit = i * depth;
      const unsigned shift = 8 - depth - unsigned(bit & 7);
      return (row[bit >> 3] >> shift) & ((1u << depth) - 1);
    }
  }
}

uint8_t To8(unsigned sample, unsigned depth) {
  switch (depth) {
    case 16:
      return uint8_t(sample >> 8);
    case 8:
      return uint8_t(sample);
    default:
      // Spread 1, 2 and 4-bit grey over the full range: 1 -> 255, 3 -> 255.
      return uint8_t(sample * 255 / ((1u << depth) - 1));
  }
}

struct Palette {
  std::array<uint8_t, 768> rgb{};  // 256 entries
  size_t count = 0;
  bool present = false;
};

struct Transparency {
  bool present = false;
  std::array<unsigned, 3> key{};     // grey or RGB key, at the image's depth
  std::array<uint8_t, 256> alpha{};  // per palette entry
  size_t alphaCount = 0;
};

void ParsePalette(const Header& h, std::span<const uint8_t> body, Palette& palette) {
  if (palette.present) Fail(L"more than one PLTE chunk");
  if (h.colourType == ctGrey || h.colourType == ctGreyAlpha) {
    Fail(L"PLTE chunk is not allowed for colour type " + Num(h.colourType));
  }
  if (body.empty() || body.size() % 3 != 0 || body.size() > palette.rgb.size()) {
    Fail(L"bad PLTE chunk length " + Num(body.size()));
  }
  std::copy(body.begin(), body.end(), palette.rgb.begin());
  palette.count = body.size() / 3;
  palette.present = true;
}

void ParseTransparency(const Header& h, const Palette& palette, std::span<const uint8_t> body,
                       Transparency& trns) {
  if (trns.present) Fail(L"more than one tRNS chunk");
  switch (h.colourType) {
    case ctGrey:
      if (body.size() != 2) Fail(L"bad tRNS chunk length " + Num(body.size()));
      trns.key[0] = (unsigned{body[0]} << 8) | body[1];
      break;
    case ctRgb:
      if (body.size() != 6) Fail(L"bad tRNS chunk length " + Num(body.size()));
      for (size_t c = 0; c < 3; ++c) trns.key[c] = (unsigned{body[2 * c]} << 8) | body[2 * c + 1];
      break;
    case ctPalette:
      if (!palette.present) Fail(L"tRNS chunk before PLTE");
      if (body.size() > palette.count) {
        Fail(L"bad tRNS chunk length " + Num(body.size()) + L" for " + Num(palette.count) +
             L" palette entries");
      }
      std::copy(body.begin(), body.end(), trns.alpha.begin());
      trns.alphaCount = body.size();
      break;
    default:
      Fail(L"tRNS chunk is not allowed for colour type " + Num(h.colourType));
  }
  trns.present = true;
}

// Any depth and colour type, one sample at a time.
void ConvertRowGeneric(const Header& h, const Palette& palette, const Transparency& trns,
                       const uint8_t* row, uint32_t count, uint8_t* out, size_t step) {
  const unsigned d = h.depth;
  for (uint32_t x = 0; x < count; ++x, out += step) {
    switch (h.colourType) {
      case ctGrey: {
        const unsigned v = Sample(row, x, d);
        out[0] = out[1] = out[2] = To8(v, d);
        out[3] = trns.present && v == trns.key[0] ? 0 : 255;
        break;
      }
      case ctRgb: {
        const unsigned r = Sample(row, 3 * size_t{x}, d);
        const unsigned g = Sample(row, 3 * size_t{x} + 1, d);
        const unsigned b = Sample(row, 3 * size_t{x} + 2, d);
        out[0] = To8(r, d);
        out[1] = To8(g, d);
        out[2] = To8(b, d);
        const bool keyed = trns.present && r == trns.key[0] && g == trns.key[1] && b == trns.key[2];
        out[3] = keyed ? 0 : 255;
        break;
      }
      case ctPalette: {
        const unsigned index = Sample(row, x, d);
        if (index >= palette.count) {
          Fail(L"bad palette index " + Num(index) + L" (the palette has " + Num(palette.count) +
               L" entries)");
        }
        std::copy_n(&palette.rgb[3 * size_t{index}], 3, out);
        out[3] = index < trns.alphaCount ? trns.alpha[index] : 255;
        break;
      }
      case ctGreyAlpha:
        out[0] = out[1] = out[2] = To8(Sample(row, 2 * size_t{x}, d), d);
        out[3] = To8(Sample(row, 2 * size_t{x} + 1, d), d);
        break;
      default:  // ctRgba
        for (size_t c = 0; c < 4; ++c) out[c] = To8(Sample(row, 4 * size_t{x} + c, d), d);
        break;
    }
  }
}

// Writes one unfiltered row of a pass as RGBA; consecutive pixels of the row
// are step bytes apart in the output. 8-bit rows take loops of their own.
void ConvertRow(const Header& h, const Palette& palette, const Transparency& trns,
                const uint8_t* __restrict row, uint32_t count, uint8_t* __restrict out,
                size_t step) {
  if (h.depth != 8) {
    ConvertRowGeneric(h, palette, trns, row, count, out, step);
    return;
  }
  switch (h.colourType) {
    case ctRgba:
      if (step == 4) {
        std::memcpy(out, row, size_t{count} * 4);
      } else {
        for (uint32_t x = 0; x < count; ++x, row += 4, out += step) std::memcpy(out, row, 4);
      }
      break;
    case ctRgb:
      if (!trns.present) {
        for (uint32_t x = 0; x < count; ++x, row += 3, out += step) {
          out[0] = row[0];
          out[1] = row[1];
          out[2] = row[2];
          out[3] = 255;
        }
      } else {
        for (uint32_t x = 0; x < count; ++x, row += 3, out += step) {
          out[0] = row[0];
          out[1] = row[1];
          out[2] = row[2];
          const bool keyed =
              row[0] == trns.key[0] && row[1] == trns.key[1] && row[2] == trns.key[2];
          out[3] = keyed ? 0 : 255;
        }
      }
      break;
    case ctGreyAlpha:
      for (uint32_t x = 0; x < count; ++x, row += 2, out += step) {
        out[0] = out[1] = out[2] = row[0];
        out[3] = row[1];
      }
      break;
    case ctGrey:
      for (uint32_t x = 0; x < count; ++x, ++row, out += step) {
        out[0] = out[1] = out[2] = row[0];
        out[3] = trns.present && row[0] == trns.key[0] ? 0 : 255;
      }
      break;
    default:  // palette
      ConvertRowGeneric(h, palette, trns, row, count, out, step);
      break;
  }
}

// size bytes of zeros, or with reserveOnly an empty buffer with room for
// size bytes.
std::vector<uint8_t> Allocate(size_t size) {
  try {
    return std::vector<uint8_t>(size);
  } catch (const std::bad_alloc&) {
    Fail(L"not enough memory for " + Num(size) + L" bytes of image data");
  }
}

}  // namespace

PngReservation PngReservationFor(std::span<const uint8_t> ihdr, uint64_t idatBytes) {
  const Header header = ParseHeader(ihdr);
  const PngReservation reservation{FilteredSize(header, PassesOf(header)), RgbaBytes(header)};
  if ((reservation.scanlineBytes + kMaxInflateRatio - 1) / kMaxInflateRatio > idatBytes) {
    Fail(L"too little image data (" + Num(idatBytes) + L" compressed bytes cannot hold " +
         Num(reservation.scanlineBytes) + L" bytes of scanlines)");
  }
  return reservation;
}

PngImage DecodePng(std::span<const uint8_t> data) {
  PngImage image;
  const PngFormat format = DecodePngInto(data, [&image](const PngFormat& f) {
    image.rgba = Allocate(size_t{f.width} * f.height * 4);
    return std::span<uint8_t>(image.rgba);
  });
  image.width = format.width;
  image.height = format.height;
  image.hasAlpha = format.hasAlpha;
  return image;
}

PngFormat DecodePngInto(std::span<const uint8_t> data, const PngTarget& target) {
  const size_t signatureBytes = std::min(data.size(), kSignature.size());
  if (!std::equal(data.begin(), data.begin() + signatureBytes, kSignature.begin())) {
    Fail(L"bad signature (not a PNG file)");
  }
  if (data.size() < kSignature.size()) Fail(L"file truncated in the signature");

  Header header;
  std::span<const uint8_t> ihdr;
  Palette palette;
  Transparency trns;
  // Inflated once the whole file has been read, when the amount of compressed
  // data is known and can bound what is reserved for it.
  std::vector<std::span<const uint8_t>> idat;
  uint64_t idatBytes = 0;
  enum { idatBefore, idatInside, idatAfter } idatState = idatBefore;

  size_t pos = kSignature.size();
  for (;;) {
    if (data.size() - pos < 8) {
      Fail(pos == data.size() ? L"file truncated (no IEND chunk)"
                              : L"file truncated in a chunk header");
    }
    const uint32_t length = ReadU32(&data[pos]);
    const uint32_t type = ReadU32(&data[pos + 4]);
    for (size_t i = 4; i < 8; ++i) {
      if (!IsLetter(data[pos + i])) Fail(L"bad chunk type at offset " + Num(pos + 4));
    }
    const std::wstring name = ChunkName(type);
    if (length > kMaxChunkLength) Fail(L"bad length of chunk " + name);
    if (data.size() - pos - 8 < uint64_t{length} + 4) Fail(L"file truncated in chunk " + name);
    const std::span<const uint8_t> body = data.subspan(pos + 8, length);
    uLong crc = crc32(0, &data[pos + 4], 4);
    crc = crc32(crc, body.data(), static_cast<uInt>(body.size()));
    if (crc != ReadU32(&data[pos + 8 + length])) Fail(L"bad CRC in chunk " + name);
    pos += 12 + size_t{length};

    if (ihdr.empty() && type != kIHDR) Fail(L"first chunk is " + name + L", not IHDR");
    if (idatState == idatInside && type != kIDAT) idatState = idatAfter;

    if (type == kIHDR) {
      if (!ihdr.empty()) Fail(L"more than one IHDR chunk");
      header = ParseHeader(body);
      ihdr = body;
    } else if (type == kPLTE) {
      if (idatState != idatBefore) Fail(L"PLTE chunk after the image data");
      ParsePalette(header, body, palette);
    } else if (type == kTRNS) {
      if (idatState != idatBefore) Fail(L"tRNS chunk after the image data");
      ParseTransparency(header, palette, body, trns);
    } else if (type == kIDAT) {
      if (idatState == idatAfter) Fail(L"IDAT chunks are not consecutive");
      if (idatState == idatBefore) {
        if (header.colourType == ctPalette && !palette.present) {
          Fail(L"missing PLTE chunk for a palette image");
        }
        idatState = idatInside;
      }
      idat.push_back(body);
      idatBytes += body.size();
    } else if (type == kIEND) {
      break;
    } else if ((type & 0x20000000) == 0) {
      // Bit 5 of the first letter clear: a critical chunk we cannot skip.
      Fail(L"unknown critical chunk " + name);
    }
  }
  if (idatState == idatBefore) Fail(L"no image data (IDAT chunk missing)");

  const PngReservation reservation = PngReservationFor(ihdr, idatBytes);
  PngFormat format;
  format.width = header.width;
  format.height = header.height;
  format.hasAlpha = header.colourType == ctGreyAlpha || header.colourType == ctRgba || trns.present;
  const std::span<uint8_t> rgba = target(format);
  if (rgba.size() != reservation.rgbaBytes) Fail(L"no room for the decoded pixels");

  // 8-bit RGBA rows are their own result: they are inflated and unfiltered
  // right where they belong. Other rows go through two scanlines, this one
  // and the one above.
  const bool inPlace = !header.interlaced && header.colourType == ctRgba && header.depth == 8;
  const size_t fullRowBytes = static_cast<size_t>(header.RowBytes(header.width));
  const std::vector<uint8_t> zeros(fullRowBytes, 0);
  std::vector<uint8_t> scanlines = Allocate(inPlace ? 0 : 2 * fullRowBytes);
  const UnfilterFn unfilter = UnfilterFor(header.FilterDistance());
  Inflater inflater(idat, reservation.scanlineBytes);
  const std::vector<Pass> passes = PassesOf(header);
  for (size_t p = 0; p < passes.size(); ++p) {
    const Pass& pass = passes[p];
    if (pass.width == 0) continue;
    const size_t rowBytes = static_cast<size_t>(header.RowBytes(pass.width));
    const uint8_t* prior = zeros.data();
    for (uint32_t y = 0; y < pass.height; ++y) {
      uint8_t filter = 0;
      inflater.Read(&filter, 1);
      if (filter > 4) {
        Fail(L"bad filter type " + Num(filter) + L" in row " + Num(y) +
             (header.interlaced ? L" of pass " + Num(p + 1) : L""));
      }
      const size_t outY = pass.y0 + size_t{y} * pass.dy;
      uint8_t* out = &rgba[(outY * header.width + pass.x0) * 4];
      uint8_t* row = inPlace ? out : &scanlines[(y & 1) * fullRowBytes];
      inflater.Read(row, rowBytes);
      unfilter(filter, row, prior, rowBytes);
      if (!inPlace) ConvertRow(header, palette, trns, row, pass.width, out, size_t{pass.dx} * 4);
      prior = row;
    }
  }
  inflater.Finish();
  return format;
}

}  // namespace tk
