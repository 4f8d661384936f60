#include "toolkit/png/png_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#define ZLIB_CONST
#include <zlib.h>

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
  return std::to_wstring(value);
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

// Inflates the concatenated IDAT data into a buffer of the exact size the
// header promises, refusing a stream that yields fewer or more bytes.
class Inflater {
 public:
  Inflater(uint8_t* out, size_t size) : size_(size) {
    if (inflateInit(&stream_) != Z_OK) Fail(L"cannot start the decompressor");
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(size);
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  void Feed(std::span<const uint8_t> in) {
    if (in.empty()) return;
    if (ended_) Fail(L"too much image data (IDAT data after the end of the compressed stream)");
    stream_.next_in = in.data();
    stream_.avail_in = static_cast<uInt>(in.size());
    while (stream_.avail_in > 0) {
      // Once the buffer is full, any further byte the stream yields is surplus.
      const bool full = stream_.avail_out == 0;
      uint8_t spare = 0;
      if (full) {
        stream_.next_out = &spare;
        stream_.avail_out = 1;
      }
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (full) {
        if (stream_.avail_out == 0) Fail(L"too much image data");
        stream_.next_out = nullptr;
        stream_.avail_out = 0;
      }
      if (rc == Z_STREAM_END) {
        ended_ = true;
        if (stream_.avail_in > 0) {
          Fail(L"too much image data (IDAT data after the end of the compressed stream)");
        }
        return;
      }
      if (rc != Z_OK) {
        Fail(std::wstring(L"bad compressed image data") +
             (stream_.msg != nullptr ? L" (" + Widen(stream_.msg) + L")" : L""));
      }
    }
  }

  void Finish() const {
    const size_t produced = size_ - stream_.avail_out;
    if (produced < size_) {
      Fail(L"too little image data (" + Num(produced) + L" of " + Num(size_) + L" bytes)");
    }
    if (!ended_) Fail(L"compressed image data ends early");
  }

 private:
  static std::wstring Widen(const char* text) {
    std::wstring wide;
    for (; *text != '\0'; ++text) wide += static_cast<wchar_t>(static_cast<uint8_t>(*text));
    return wide;
  }

  z_stream stream_{};
  size_t size_;
  bool ended_ = false;
};

uint8_t Paeth(uint8_t a, uint8_t b, uint8_t c) {
  const int p = int{a} + int{b} - int{c};
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Reverses one row's filter in place; prior is the unfiltered row above (zeros
// for a pass's first row).
void Unfilter(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t n, size_t bpp) {
  switch (filter) {
    case 0:
      break;
    case 1:
      for (size_t i = bpp; i < n; ++i) row[i] = uint8_t(row[i] + row[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + prior[i]);
      break;
    case 3:
      for (size_t i = 0; i < n; ++i) {
        const unsigned left = i >= bpp ? row[i - bpp] : 0;
        row[i] = uint8_t(row[i] + ((left + prior[i]) >> 1));
      }
      break;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const uint8_t left = i >= bpp ? row[i - bpp] : 0;
        const uint8_t upLeft = i >= bpp ? prior[i - bpp] : 0;
        row[i] = uint8_t(row[i] + Paeth(left, prior[i], upLeft));
      }
      break;
    default:  // filter types above 4 are refused by the caller
      break;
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

// Writes one unfiltered row of a pass as RGBA; consecutive pixels of the row
// are step bytes apart in the output.
void ConvertRow(const Header& h, const Palette& palette, const Transparency& trns,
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

template <class T>
T Allocate(size_t size) {
  try {
    if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
      return std::vector<uint8_t>(size);
    } else {
      return std::make_unique_for_overwrite<uint8_t[]>(size);
    }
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
  const auto filtered =
      Allocate<std::unique_ptr<uint8_t[]>>(static_cast<size_t>(reservation.scanlineBytes));
  {
    Inflater inflater(filtered.get(), static_cast<size_t>(reservation.scanlineBytes));
    for (const std::span<const uint8_t> chunk : idat) inflater.Feed(chunk);
    inflater.Finish();
  }

  PngImage image;
  image.width = header.width;
  image.height = header.height;
  image.hasAlpha = header.colourType == ctGreyAlpha || header.colourType == ctRgba || trns.present;
  image.rgba = Allocate<std::vector<uint8_t>>(static_cast<size_t>(reservation.rgbaBytes));

  const size_t bpp = header.FilterDistance();
  const std::vector<uint8_t> zeros(static_cast<size_t>(header.RowBytes(header.width)), 0);
  uint8_t* cursor = filtered.get();
  const std::vector<Pass> passes = PassesOf(header);
  for (size_t p = 0; p < passes.size(); ++p) {
    const Pass& pass = passes[p];
    if (pass.width == 0) continue;
    const size_t rowBytes = static_cast<size_t>(header.RowBytes(pass.width));
    const uint8_t* prior = zeros.data();
    for (uint32_t y = 0; y < pass.height; ++y) {
      const uint8_t filter = *cursor;
      uint8_t* row = cursor + 1;
      if (filter > 4) {
        Fail(L"bad filter type " + Num(filter) + L" in row " + Num(y) +
             (header.interlaced ? L" of pass " + Num(p + 1) : L""));
      }
      Unfilter(filter, row, prior, rowBytes, bpp);
      const size_t outY = pass.y0 + size_t{y} * pass.dy;
      uint8_t* out = &image.rgba[(outY * header.width + pass.x0) * 4];
      ConvertRow(header, palette, trns, row, pass.width, out, size_t{pass.dx} * 4);
      prior = row;
      cursor += 1 + rowBytes;
    }
  }
  return image;
}

}  // namespace tk
