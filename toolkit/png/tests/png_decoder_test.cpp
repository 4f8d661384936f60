/*
 * Checks the PNG decoder against files built here from samples the test chose. A small writer
 * packs the samples at the picture's depth, filters each row of each pass, compresses the result
 * with zlib, splits it over 40-byte IDAT chunks and serializes the chunks with their CRCs.
 * ExpectedRgba works out, on its own, the RGBA each picture should decode to. Damage cases edit
 * the chunk list before it is serialized, so changed bodies still carry valid CRCs and reach the
 * decoder's header, palette and stream checks; each must raise EPngError whose message contains a
 * given phrase. Reservation tests and a fuzz loop cover the size limits and arbitrary damage.
 */
#include "toolkit/png/png_decoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// A small PNG writer, so that every case is built from pixels the test knows.

struct Chunk {
  // Written verbatim as four bytes, so a case can give a type that breaks the letter rule, such as
  // "a1b2".
  std::string type;
  Bytes data;
};

// Big-endian, as PNG stores every length and dimension.
void PutU32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length is taken from the body's size and the CRC is recomputed over type and body for every
// chunk, so a mutated chunk list still serializes into chunks whose CRC checks pass.
Bytes Serialize(const std::vector<Chunk>& chunks) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Chunk& c : chunks) {
    PutU32(out, uint32_t(c.data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    // The CRC covers the type and body, starting at typeAt, but not the length field.
    PutU32(out, uint32_t(crc32(0, &out[typeAt], uInt(out.size() - typeAt))));
  }
  return out;
}

// Each sample is held in 16 bits so that 16-bit depths fit; there are width * height * channels of
// them, pixel by pixel.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colourType = 0;
  uint8_t depth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;  // row-major, channels interleaved
  // With the default {0} every row goes unfiltered. The row index r starts again at 0 in each
  // Adam7 pass.
  Bytes filters = {0};            // filter type of row r of each pass: filters[r % size]
  Bytes palette;                  // PLTE body, written when not empty
  Bytes trns;                     // tRNS body, written when not empty
};

// Colour types 0 and 3, and any other value, count as one channel.
unsigned Channels(uint8_t colourType) {
  return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

struct PassGeometry {
  uint32_t x0, y0, dx, dy;
};
// x0, y0, dx, dy for each pass, kept apart from the decoder's own table so that the writer does
// not share its geometry.
constexpr std::array<PassGeometry, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

// The samples of pixels (x0 + i*dx, y) packed at the picture's depth.
Bytes PackRow(const Picture& p, uint32_t y, uint32_t x0, uint32_t dx) {
  // Below 8 bits, samples are shifted into acc from the most significant bit down. Because 1, 2
  // and 4 all divide 8, bits reaches exactly 8 before a byte is pushed, so acc never holds more
  // than one byte.
  const unsigned ch = Channels(p.colourType);
  Bytes row;
  unsigned acc = 0;
  unsigned bits = 0;
  for (uint32_t x = x0; x < p.width; x += dx) {
    for (unsigned c = 0; c < ch; ++c) {
      const uint16_t v = p.samples[(size_t{y} * p.width + x) * ch + c];
      if (p.depth == 16) {
        row.push_back(uint8_t(v >> 8));
        row.push_back(uint8_t(v));
      } else {
        acc = (acc << p.depth) | v;
        bits += p.depth;
        if (bits == 8) {
          row.push_back(uint8_t(acc));
          acc = bits = 0;
        }
      }
    }
  }
  // A row ending inside a byte is padded with zero bits on the right: 13 pixels of 2-bit grey give
  // 26 bits, so three full bytes and then 2 bits shifted left by 6, four bytes in all.
  if (bits != 0) row.push_back(uint8_t(acc << (8 - bits)));
  return row;
}

// The plain form of the predictor, with ties going to a, then b, then c; the decoder uses a
// branch-free form, so a round trip compares the two.
uint8_t PaethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters one row; an unknown type writes the row unchanged behind it.
Bytes FilterRow(uint8_t type, const Bytes& row, const Bytes& prior, size_t bpp) {
  Bytes out = {type};
  for (size_t i = 0; i < row.size(); ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = prior.empty() ? 0 : prior[i];
    const int c = i >= bpp && !prior.empty() ? prior[i - bpp] : 0;
    int predicted = 0;
    if (type == 1) predicted = a;
    if (type == 2) predicted = b;
    if (type == 3) predicted = (a + b) / 2;
    if (type == 4) predicted = PaethPredictor(a, b, c);
    out.push_back(uint8_t(row[i] - predicted));
  }
  return out;
}

Bytes FilteredData(const Picture& p) {
  // The filter distance in bytes, at least one: 16-bit RGBA gives 4 * 16 / 8 = 8; 1-bit grey gives
  // 0, raised to 1.
  const size_t bpp = std::max<size_t>(1, Channels(p.colourType) * p.depth / 8);
  std::vector<PassGeometry> passes = {{0, 0, 1, 1}};
  if (p.interlaced) passes.assign(kAdam7.begin(), kAdam7.end());
  Bytes out;
  for (const PassGeometry& g : passes) {
    // A pass whose y0 is at or below the last row also writes nothing, because the row loop never
    // starts; this matches the decoder, which counts neither rows nor filter bytes for an empty
    // pass.
    if (g.x0 >= p.width) continue;  // an empty pass has no rows at all
    Bytes prior;
    uint32_t r = 0;
    for (uint32_t y = g.y0; y < p.height; y += g.dy, ++r) {
      Bytes row = PackRow(p, y, g.x0, g.dx);
      // Filters are chosen by the row's index within its pass, so a list of five rotated types
      // puts each type on some pass's first row.
      Bytes filtered = FilterRow(p.filters[r % p.filters.size()], row, prior, bpp);
      out.insert(out.end(), filtered.begin(), filtered.end());
      // The next row is predicted from this row's packed bytes before filtering, as the filters
      // require.
      prior = std::move(row);
    }
  }
  return out;
}

Bytes Compress(const Bytes& raw) {
  // compressBound gives room for the worst case; the buffer is cut to the size compress2 reports.
  // EXPECT rather than ASSERT, since this function returns a value.
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// The 13-byte IHDR body: width at 0, height at 4, depth at 8, colour type at 9, compression and
// filter method 0 at 10 and 11, interlace at 12. SetIhdr and SetU32 damage cases write at these
// offsets.
Bytes Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, bool interlaced) {
  Bytes d;
  PutU32(d, width);
  PutU32(d, height);
  d.insert(d.end(), {depth, colourType, 0, 0, uint8_t(interlaced ? 1 : 0)});
  return d;
}

// The compressed data is split over several IDAT chunks.
std::vector<Chunk> ChunksOf(const Picture& p) {
  // Chunk order is IHDR, then PLTE and tRNS when present, the IDAT pieces and IEND; damage cases
  // index c[0], c[1] and c[2] by this order.
  std::vector<Chunk> chunks = {
      {"IHDR", Ihdr(p.width, p.height, p.depth, p.colourType, p.interlaced)}};
  if (!p.palette.empty()) chunks.push_back({"PLTE", p.palette});
  if (!p.trns.empty()) chunks.push_back({"tRNS", p.trns});
  const Bytes z = Compress(FilteredData(p));
  // Pieces of 40 bytes make even small pictures span several IDAT chunks, so the decoder must
  // carry the stream across chunk boundaries; the last piece may be shorter.
  constexpr size_t kPiece = 40;
  for (size_t at = 0; at < z.size(); at += kPiece) {
    chunks.push_back({"IDAT", Bytes(z.begin() + at, z.begin() + std::min(z.size(), at + kPiece))});
  }
  chunks.push_back({"IEND", {}});
  return chunks;
}

Bytes Encode(const Picture& p) {
  return Serialize(ChunksOf(p));
}

tk::PngImage Decode(const Bytes& file) {
  return tk::DecodePng(file);
}

// Each wide character is cut to a char; the messages matched here are plain ASCII.
std::string Narrow(const std::wstring& w) {
  return std::string(w.begin(), w.end());
}

// Deterministic xorshift, so every run sees the same pictures and mutations.
struct Rng {
  uint32_t state;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// A picture of noisy samples; palette pictures get a palette of `entries`.
Picture Noise(uint32_t w, uint32_t h, uint8_t colourType, uint8_t depth, uint32_t seed,
              unsigned entries = 0) {
  Picture p;
  p.width = w;
  p.height = h;
  p.colourType = colourType;
  p.depth = depth;
  // Seed 0 still gives a state of 1.
  Rng rng{seed * 2654435761u + 1};
  // Palette samples are drawn below `entries`, so every index falls within the palette; other
  // samples cover the depth's full range, which for 16 bits is 65536 and fits a uint16_t after the
  // modulo.
  const uint32_t range = colourType == 3 ? entries : 1u << depth;
  p.samples.resize(size_t{w} * h * Channels(colourType));
  for (uint16_t& s : p.samples) s = uint16_t(rng.Next() % range);
  if (colourType == 3) {
    // Three random bytes, R, G and B, per entry.
    for (unsigned i = 0; i < entries * 3; ++i) p.palette.push_back(uint8_t(rng.Next()));
  }
  return p;
}

// What a picture should decode to, from its samples.
Bytes ExpectedRgba(const Picture& p) {
  const unsigned ch = Channels(p.colourType);
  auto to8 = [&](unsigned v) -> uint8_t {
    if (p.depth == 16) return uint8_t(v >> 8);
    return uint8_t(v * 255 / ((1u << p.depth) - 1));
  };
  // Reads key i of the tRNS body as a big-endian 16-bit value, so 16-bit samples are compared in
  // full. Only called when tRNS holds at least 2 * (i + 1) bytes.
  auto key = [&](size_t i) { return unsigned(p.trns[2 * i] << 8 | p.trns[2 * i + 1]); };
  Bytes out;
  for (size_t px = 0; px < size_t{p.width} * p.height; ++px) {
    const uint16_t* s = &p.samples[px * ch];
    switch (p.colourType) {
      case 0: {
        const bool keyed = !p.trns.empty() && s[0] == key(0);
        out.insert(out.end(), {to8(s[0]), to8(s[0]), to8(s[0]), uint8_t(keyed ? 0 : 255)});
        break;
      }
      case 2: {
        const bool keyed = !p.trns.empty() && s[0] == key(0) && s[1] == key(1) && s[2] == key(2);
        out.insert(out.end(), {to8(s[0]), to8(s[1]), to8(s[2]), uint8_t(keyed ? 0 : 255)});
        break;
      }
      case 3: {
        const auto entry = p.palette.begin() + ptrdiff_t{3} * s[0];
        out.insert(out.end(), entry, entry + 3);
        // Palette indices past the end of the tRNS body stay opaque, as the decoder does when tRNS
        // is shorter than the palette.
        out.push_back(s[0] < p.trns.size() ? p.trns[s[0]] : 255);
        break;
      }
      case 4:
        out.insert(out.end(), {to8(s[0]), to8(s[0]), to8(s[0]), to8(s[1])});
        break;
      default:
        out.insert(out.end(), {to8(s[0]), to8(s[1]), to8(s[2]), to8(s[3])});
        break;
    }
  }
  return out;
}

// hasAlpha is given apart from the pixels, since a tRNS chunk sets it even where no pixel matches
// the key.
void ExpectDecodesTo(const Picture& p, const Bytes& rgba, bool hasAlpha) {
  const tk::PngImage image = Decode(Encode(p));
  EXPECT_EQ(image.width, p.width);
  EXPECT_EQ(image.height, p.height);
  EXPECT_EQ(image.hasAlpha, hasAlpha);
  EXPECT_EQ(image.rgba, rgba);
}

// ---------------------------------------------------------------------------
// Every colour type and depth, plain and interlaced, every filter on every
// row position (row r uses filter (start + r) % 5, so each filter also meets
// a pass's first row, where there is no row above).

struct Format {
  uint8_t colourType;
  uint8_t depth;
};
constexpr std::array<Format, 15> kFormats = {{
    {0, 1},
    {0, 2},
    {0, 4},
    {0, 8},
    {0, 16},
    {2, 8},
    {2, 16},
    {3, 1},
    {3, 2},
    {3, 4},
    {3, 8},
    {4, 8},
    {4, 16},
    {6, 8},
    {6, 16},
}};

// Parameters are format, interlacing and the first filter type: 15 formats times 2 times 5 starts,
// 150 instances.
class RoundTrip : public testing::TestWithParam<std::tuple<Format, bool, uint8_t>> {};

TEST_P(RoundTrip, DecodesKnownPixels) {
  const auto [format, interlaced, filterStart] = GetParam();
  // Palettes of 200 entries at 8 bits and 2^depth entries below, so that Noise draws only indices
  // within the palette.
  const unsigned entries = format.depth == 8 ? 200 : 1u << format.depth;
  // 13 x 11: rows end inside a byte and Adam7 passes are ragged.
  Picture p = Noise(13, 11, format.colourType, format.depth, filterStart * 31 + format.depth,
                    format.colourType == 3 ? entries : 0);
  p.interlaced = interlaced;
  p.filters.clear();
  // filterStart 3, for example, gives rows 3, 4, 0, 1, 2, then again from 3.
  for (uint8_t f = 0; f < 5; ++f) p.filters.push_back(uint8_t((filterStart + f) % 5));
  // Noise writes no tRNS, so only the alpha colour types 4 and 6 report alpha.
  ExpectDecodesTo(p, ExpectedRgba(p), format.colourType == 4 || format.colourType == 6);
}

// Names such as "type3_depth4_adam7_filter2".
std::string RoundTripName(const testing::TestParamInfo<RoundTrip::ParamType>& info) {
  const auto [format, interlaced, filterStart] = info.param;
  return "type" + std::to_string(format.colourType) + "_depth" + std::to_string(format.depth) +
         (interlaced ? "_adam7" : "_plain") + "_filter" + std::to_string(filterStart);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, RoundTrip,
                         testing::Combine(testing::ValuesIn(kFormats), testing::Bool(),
                                          testing::Range<uint8_t>(0, 5)),
                         RoundTripName);

// Into the caller's buffer: the same pixels, plain and interlaced, and no
// decode without room for them.
TEST(PngDecoder, DecodesIntoTheCallersBuffer) {
  // The target starts filled with 0xEE, so any byte the decode failed to write would differ from
  // the expected pixels.
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "Adam7" : "plain");
    Picture p = Noise(13, 11, 6, 8, 7);
    p.interlaced = interlaced;
    const Bytes file = Encode(p);
    // Exactly 13 * 11 * 4 bytes, the size the decoder requires of the span.
    Bytes target(13 * 11 * 4, 0xEE);
    tk::PngFormat asked;
    const tk::PngFormat format = tk::DecodePngInto(file, [&](const tk::PngFormat& f) {
      asked = f;
      return std::span<uint8_t>(target);
    });
    EXPECT_EQ(asked.width, 13U);
    EXPECT_EQ(asked.height, 11U);
    EXPECT_TRUE(asked.hasAlpha);
    EXPECT_EQ(format.width, 13U);
    EXPECT_EQ(target, ExpectedRgba(p));
  }
  // One byte short and an empty span are both refused: the decoder compares the span's size with
  // width * height * 4 exactly.
  const Bytes file = Encode(Noise(4, 4, 2, 8, 1));
  Bytes small(4 * 4 * 4 - 1);
  EXPECT_THROW(
      tk::DecodePngInto(file, [&](const tk::PngFormat&) { return std::span<uint8_t>(small); }),
      tk::EPngError);
  EXPECT_THROW(tk::DecodePngInto(file, [](const tk::PngFormat&) { return std::span<uint8_t>(); }),
               tk::EPngError);
}

// Small pictures leave some Adam7 passes empty; those carry no rows at all.
TEST(PngDecoder, InterlacedTinyPictures) {
  // 17 x 1 leaves passes 3, 5 and 7 empty (their y0 is past the only row); 1 x 17 leaves passes 2,
  // 4 and 6 empty (their x0 is past the only column); 1 x 1 keeps only pass 1.
  const std::array<std::pair<uint32_t, uint32_t>, 9> sizes = {
      {{1, 1}, {2, 1}, {1, 2}, {3, 3}, {5, 9}, {9, 5}, {8, 8}, {17, 1}, {1, 17}}};
  for (const auto& [w, h] : sizes) {
    // Sub-byte packing, a 4-byte pixel, and a 6-byte pixel at 16 bits.
    for (const Format format : {Format{0, 1}, Format{6, 8}, Format{2, 16}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " type " +
                   std::to_string(format.colourType));
      Picture p = Noise(w, h, format.colourType, format.depth, w * 100 + h);
      p.interlaced = true;
      // Each pass's first row uses Paeth, where the row above reads as zeros.
      p.filters = {4, 3, 1, 2, 0};
      ExpectDecodesTo(p, ExpectedRgba(p), format.colourType == 6);
    }
  }
}

// Written by another encoder (ImageMagick, interlaced, adaptive filtering):
// R = 28x, G = 36y, B = 5xy, A = 255 - 15(x + y) on a 9 x 7 grid.
TEST(PngDecoder, ReadsAnotherEncodersInterlacedFile) {
  const Bytes file = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
      0x52, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x07, 0x08, 0x06, 0x00, 0x00, 0x01, 0xad,
      0x9c, 0x57, 0xf6, 0x00, 0x00, 0x00, 0x7f, 0x49, 0x44, 0x41, 0x54, 0x18, 0xd3, 0x7d, 0xcc,
      0xb1, 0x0d, 0xc2, 0x30, 0x14, 0x84, 0xe1, 0xdf, 0x8a, 0x91, 0x50, 0x9a, 0x34, 0x6e, 0x90,
      0x22, 0x2a, 0x0a, 0xd7, 0x48, 0x48, 0x2e, 0x32, 0x80, 0x4b, 0x8f, 0xe2, 0x41, 0x28, 0xbc,
      0x53, 0xde, 0x20, 0xe4, 0x4d, 0x10, 0x4f, 0x00, 0x45, 0x20, 0x72, 0x01, 0x14, 0x5f, 0x73,
      0xba, 0xbb, 0x0e, 0x78, 0x3e, 0xe0, 0x48, 0x86, 0xd9, 0x50, 0x98, 0x33, 0x49, 0x32, 0x49,
      0xba, 0x00, 0xcb, 0x1d, 0x6e, 0x96, 0xe2, 0x05, 0x92, 0x18, 0x22, 0x4b, 0xc0, 0x69, 0xcb,
      0x52, 0x10, 0xf0, 0x0a, 0xd3, 0xce, 0x8c, 0xb0, 0x06, 0xd0, 0x0f, 0x4b, 0xec, 0x15, 0xdc,
      0xee, 0x1d, 0x9c, 0x75, 0x9b, 0xfa, 0x36, 0xb8, 0x6e, 0x1f, 0x5c, 0x58, 0x47, 0x0e, 0xf5,
      0x1f, 0x4b, 0x44, 0xa1, 0xaf, 0x30, 0xfc, 0xd4, 0x94, 0x5c, 0x85, 0xd3, 0x57, 0x2f, 0x02,
      0x21, 0x44, 0xec, 0x4d, 0x8f, 0xf9, 0xcd, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44,
      0xae, 0x42, 0x60, 0x82};
  // Every value stays within a byte on this grid: largest R 28 * 8 = 224, G 36 * 6 = 216, B 5 * 8
  // * 6 = 240, smallest A 255 - 15 * 14 = 45.
  Bytes expected;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      expected.insert(expected.end(), {uint8_t(28 * x), uint8_t(36 * y), uint8_t(5 * x * y),
                                       uint8_t(255 - 15 * (x + y))});
    }
  }
  const tk::PngImage image = Decode(file);
  EXPECT_EQ(image.width, 9u);
  EXPECT_EQ(image.height, 7u);
  EXPECT_TRUE(image.hasAlpha);
  EXPECT_EQ(image.rgba, expected);
}

// ---------------------------------------------------------------------------
// Sample conversion and transparency, with the expected pixels written out.

struct PixelCase {
  // One row of a single-row picture; its width is the sample count over the channel count.
  const char* label;
  uint8_t colourType;
  uint8_t depth;
  std::vector<uint16_t> samples;  // one row
  Bytes palette;
  Bytes trns;
  Bytes rgba;
  bool hasAlpha;
};

// Lets the test framework print a case by its label instead of its bytes.
void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << c.label;
}

class Pixels : public testing::TestWithParam<PixelCase> {};

TEST_P(Pixels, Decode) {
  const PixelCase& c = GetParam();
  Picture p;
  p.colourType = c.colourType;
  p.depth = c.depth;
  // rgb16HighByte, for example, has 3 samples for 3 channels, width 1.
  p.width = uint32_t(c.samples.size() / Channels(c.colourType));
  p.height = 1;
  p.samples = c.samples;
  p.palette = c.palette;
  p.trns = c.trns;
  ExpectDecodesTo(p, c.rgba, c.hasAlpha);
}

// Worked values: grey2 spreads 0, 1, 2, 3 to 0, 85, 170, 255; grey4 takes 1 to 17 and 14 to 238;
// trnsGrey4 keys sample 5 (85, clear) and leaves 6 (102) opaque; trnsGrey16 clears 0x1234 but not
// 0x12FF, whose high byte matches; palette index 2 of the 2-bit case reads entry bytes 7, 8, 9.
INSTANTIATE_TEST_SUITE_P(
    Samples, Pixels,
    testing::Values(
        PixelCase{"grey1",
                  0,
                  1,
                  {0, 1, 1},
                  {},
                  {},
                  {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255},
                  false},
        PixelCase{"grey2",
                  0,
                  2,
                  {0, 1, 2, 3},
                  {},
                  {},
                  {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255},
                  false},
        PixelCase{"grey4", 0, 4, {1, 14}, {}, {}, {17, 17, 17, 255, 238, 238, 238, 255}, false},
        PixelCase{"grey16HighByte", 0, 16, {0xABCD}, {}, {}, {0xAB, 0xAB, 0xAB, 255}, false},
        PixelCase{"rgb16HighByte",
                  2,
                  16,
                  {0x1234, 0x56FF, 0x9A00},
                  {},
                  {},
                  {0x12, 0x56, 0x9A, 255},
                  false},
        PixelCase{"greyAlpha16", 4, 16, {0x80FF, 0x4001}, {}, {}, {0x80, 0x80, 0x80, 0x40}, true},
        PixelCase{"palette",
                  3,
                  2,
                  {2, 0},
                  {1, 2, 3, 4, 5, 6, 7, 8, 9},
                  {},
                  {7, 8, 9, 255, 1, 2, 3, 255},
                  false},
        // tRNS: a grey or RGB key makes exactly the matching samples clear.
        PixelCase{"trnsGrey1", 0, 1, {0, 1}, {}, {0, 1}, {0, 0, 0, 255, 255, 255, 255, 0}, true},
        PixelCase{"trnsGrey4", 0, 4, {5, 6}, {}, {0, 5}, {85, 85, 85, 0, 102, 102, 102, 255}, true},
        // 16-bit keys compare all 16 bits, not the kept high byte.
        PixelCase{"trnsGrey16",
                  0,
                  16,
                  {0x1234, 0x12FF},
                  {},
                  {0x12, 0x34},
                  {0x12, 0x12, 0x12, 0, 0x12, 0x12, 0x12, 255},
                  true},
        PixelCase{"trnsRgb8",
                  2,
                  8,
                  {10, 20, 30, 10, 20, 31},
                  {},
                  {0, 10, 0, 20, 0, 30},
                  {10, 20, 30, 0, 10, 20, 31, 255},
                  true},
        PixelCase{"trnsRgb16",
                  2,
                  16,
                  {0x0102, 0x0304, 0x0506, 0x0102, 0x0304, 0x0507},
                  {},
                  {1, 2, 3, 4, 5, 6},
                  {1, 3, 5, 0, 1, 3, 5, 255},
                  true},
        // A palette tRNS shorter than the palette leaves the rest opaque.
        PixelCase{"trnsPalette",
                  3,
                  8,
                  {0, 1, 2},
                  {10, 11, 12, 20, 21, 22, 30, 31, 32},
                  {0, 128},
                  {10, 11, 12, 0, 20, 21, 22, 128, 30, 31, 32, 255},
                  true}),
    [](const auto& info) { return std::string(info.param.label); });

// Filtered bytes written by hand, so the predictor's tie rules are checked
// against the standard's arithmetic rather than against the test's encoder.
TEST(PngDecoder, PaethTieRules) {
  // Row 1 traced: pixel 0 has a = c = 0, so b = 1 and 255 + 1 wraps to 0. Pixel 1: a = 0, b = 3, c
  // = 1, p = 2, pa 2, pb 1, pc 1, tie to b, 2 + 3 = 5. Pixel 2: a = 5, b = 1, c = 3, p = 3, pc 0,
  // so c, 0 + 3 = 3. Pixel 3: a = 3, b = 0, c = 1, p = 2, pa 1 equals pc 1, so a, 4 + 3 = 7.
  const Bytes filtered = {
      0, 1,   3, 1, 0,  // row 0 unfiltered
      4, 255, 2, 0, 4,  // row 1 Paeth: picks b, b (pb == pc), c, a (pa == pc)
  };
  // A 4 x 2 picture of 8-bit grey, unfiltered row then Paeth row, in one IDAT chunk.
  const Bytes file =
      Serialize({{"IHDR", Ihdr(4, 2, 8, 0, false)}, {"IDAT", Compress(filtered)}, {"IEND", {}}});
  const tk::PngImage image = Decode(file);
  Bytes grey;
  // R of each RGBA pixel carries the grey value.
  for (size_t i = 0; i < image.rgba.size(); i += 4) grey.push_back(image.rgba[i]);
  EXPECT_EQ(grey, (Bytes{1, 3, 1, 0, 0, 5, 3, 7}));
}

// The same rows with every channel of an RGB and an RGBA pixel carrying the
// grey value: pixels of 3 and 4 bytes follow the same tie rules per channel.
TEST(PngDecoder, PaethTieRulesPerChannel) {
  // Each grey byte is repeated once per channel; in RGBA the alpha channel follows the same
  // values, while RGB decodes with alpha 255. Pixels of 3 and 4 bytes take the SSE2 filter loops
  // when those are built in.
  const Bytes greyRows[2] = {{1, 3, 1, 0}, {255, 2, 0, 4}};
  const Bytes expectedGrey = {1, 3, 1, 0, 0, 5, 3, 7};
  for (const uint8_t colourType : {uint8_t{2}, uint8_t{6}}) {
    SCOPED_TRACE("colour type " + std::to_string(colourType));
    const size_t channels = colourType == 2 ? 3 : 4;
    Bytes filtered;
    for (int r = 0; r < 2; ++r) {
      filtered.push_back(r == 0 ? 0 : 4);
      for (const uint8_t v : greyRows[r]) filtered.insert(filtered.end(), channels, v);
    }
    const Bytes file = Serialize(
        {{"IHDR", Ihdr(4, 2, 8, colourType, false)}, {"IDAT", Compress(filtered)}, {"IEND", {}}});
    const tk::PngImage image = Decode(file);
    Bytes expected;
    for (const uint8_t v : expectedGrey) {
      expected.insert(expected.end(), {v, v, v, uint8_t(channels == 4 ? v : 255)});
    }
    EXPECT_EQ(image.rgba, expected);
  }
}

// A PLTE chunk in an RGB picture is accepted and unused; "qvXs" starts with a lower-case letter,
// so its first byte has bit 5 set and it is skipped as ancillary. Both inserts go at position 1,
// so "qvXs" ends up before the PLTE chunk. No tRNS, so no alpha.
TEST(PngDecoder, SkipsUnknownAncillaryChunksAndSuggestedPalette) {
  const Picture p = Noise(5, 4, 2, 8, 7);
  std::vector<Chunk> chunks = ChunksOf(p);
  chunks.insert(chunks.begin() + 1, {"PLTE", {1, 2, 3}});  // a suggestion for RGB: unused
  chunks.insert(chunks.begin() + 1, {"qvXs", {9, 9, 9}});
  chunks.insert(chunks.end() - 1, {"tEXt", {'a', 0, 'b'}});
  const tk::PngImage image = Decode(Serialize(chunks));
  EXPECT_EQ(image.rgba, ExpectedRgba(p));
  EXPECT_FALSE(image.hasAlpha);
}

// ---------------------------------------------------------------------------
// Damaged files: each must raise EPngError whose message names the problem.

void ExpectError(const Bytes& file, const std::string& problem) {
  // Matches a phrase anywhere in the message. A successful decode fails the test; an exception of
  // another type is not caught here and fails it too.
  try {
    Decode(file);
    ADD_FAILURE() << "decoded, expected: " << problem;
  } catch (const tk::EPngError& e) {
    EXPECT_NE(Narrow(e.Message()).find(problem), std::string::npos)
        << Narrow(e.Message()) << "\nexpected: " << problem;
  }
}

// 6 x 5 at 4 bits with 16 entries: a 48-byte PLTE and a 3-byte tRNS, so chunks run IHDR, PLTE,
// tRNS, IDAT pieces, IEND.
Picture PaletteBase() {
  Picture p = Noise(6, 5, 3, 4, 3, 16);
  p.trns = {0, 50, 100};
  return p;
}

using Mutation = std::function<void(std::vector<Chunk>&)>;

// Writes into chunk 0, assumed to be IHDR, with no bounds check: offset plus the byte count must
// stay within the 13-byte body.
Mutation SetIhdr(size_t offset, std::vector<uint8_t> bytes) {
  return [=, bytes = std::move(bytes)](std::vector<Chunk>& c) {
    std::copy(bytes.begin(), bytes.end(), &c[0].data[offset]);
  };
}

Mutation SetU32(size_t offset, uint32_t v) {
  return SetIhdr(offset, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// Insert(0, ...) puts a chunk before IHDR.
Mutation Insert(size_t at, Chunk chunk) {
  return [=, chunk = std::move(chunk)](std::vector<Chunk>& c) { c.insert(c.begin() + at, chunk); };
}

// Assumes the last chunk is IEND.
Mutation BeforeIend(std::vector<Chunk> added) {
  return [added = std::move(added)](std::vector<Chunk>& c) {
    c.insert(c.end() - 1, added.begin(), added.end());
  };
}

Mutation RemoveType(const std::string& type) {
  return [=](std::vector<Chunk>& c) {
    std::erase_if(c, [&](const Chunk& k) { return k.type == type; });
  };
}

// Declared ahead because TrimImageData calls it.
Mutation SetImageData(Bytes z);

// Drops the last bytes of the compressed image data.
Mutation TrimImageData(size_t count) {
  // Joins every IDAT body into one zlib stream, cuts count bytes from its end and stores it back
  // as one chunk; count must not exceed the stream's length.
  return [count](std::vector<Chunk>& c) {
    Bytes z;
    for (const Chunk& k : c) {
      if (k.type == "IDAT") z.insert(z.end(), k.data.begin(), k.data.end());
    }
    z.resize(z.size() - count);
    SetImageData(z)(c);
  };
}

// Replaces all IDAT chunks by one holding these (already compressed) bytes.
Mutation SetImageData(Bytes z) {
  // The new IDAT goes just before the last chunk, which must be IEND.
  return [z = std::move(z)](std::vector<Chunk>& c) {
    RemoveType("IDAT")(c);
    c.insert(c.end() - 1, {"IDAT", z});
  };
}

// base builds the picture, mutate edits its chunk list, and problem is the phrase the error must
// contain.
struct DamageCase {
  const char* label;
  std::function<Picture()> base;
  Mutation mutate;
  std::string problem;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.label;
}

class Damage : public testing::TestWithParam<DamageCase> {};

TEST_P(Damage, RaisesNamedError) {
  const DamageCase& c = GetParam();
  // The edit happens before serializing, so the changed chunks get fresh CRCs and the damage is
  // met by the parsing checks, not the CRC check.
  std::vector<Chunk> chunks = ChunksOf(c.base());
  c.mutate(chunks);
  ExpectError(Serialize(chunks), c.problem);
}

// 4 x 3 of 8-bit RGBA: 3 rows of 1 + 16 bytes, 51 bytes of scanlines.
Picture Rgba8() {
  return Noise(4, 3, 6, 8, 5);
}

// tooLittleData claims 4 rows, 68 bytes, against the 51 present; tooMuchData claims 2 rows, 34
// bytes. manyPixels: 8193 * 8193 * 4 = 268,500,996 bytes of RGBA, over 268,435,456. paletteLength
// cuts the 48-byte PLTE to 47; trnsTooLong gives 17 alpha bytes for 16 entries. TrimImageData(4)
// removes the 4-byte Adler-32 trailer that ends a zlib stream. dataAfterStreamEnd and
// idatNotConsecutive add IDAT chunks behind a complete stream.
INSTANTIATE_TEST_SUITE_P(
    Files, Damage,
    testing::Values(
        DamageCase{"zeroWidth", Rgba8, SetU32(0, 0), "width is zero"},
        DamageCase{"zeroHeight", Rgba8, SetU32(4, 0), "height is zero"},
        DamageCase{"shortIhdr", Rgba8, [](auto& c) { c[0].data.pop_back(); },
                   "bad IHDR: length 12"},
        DamageCase{"depth3", Rgba8, SetIhdr(8, {3}), "bit depth 3 is not allowed"},
        DamageCase{"paletteDepth16", PaletteBase, SetIhdr(8, {16}), "bit depth 16 is not allowed"},
        DamageCase{"colourType5", Rgba8, SetIhdr(9, {5}), "unknown colour type 5"},
        DamageCase{"compression", Rgba8, SetIhdr(10, {1}), "unknown compression method"},
        DamageCase{"filterMethod", Rgba8, SetIhdr(11, {1}), "unknown filter method"},
        DamageCase{"interlace2", Rgba8, SetIhdr(12, {2}), "unknown interlace method"},
        DamageCase{"wide", Rgba8, SetU32(0, 16385), "too large (16385 x 3"},
        DamageCase{"tall", Rgba8, SetU32(4, 16385), "too large (4 x 16385"},
        DamageCase{"hugeWidth", Rgba8, SetU32(0, 0xFFFFFFFF), "too large"},
        // Within 16384 each way, but over 256 MiB of RGBA.
        DamageCase{"manyPixels", Rgba8, [](auto& c) { SetU32(0, 8193)(c), SetU32(4, 8193)(c); },
                   "too large"},
        DamageCase{"tooLittleData", Rgba8, SetU32(4, 4), "too little image data"},
        DamageCase{"tooMuchData", Rgba8, SetU32(4, 2), "too much image data"},
        DamageCase{"dataAfterStreamEnd", Rgba8, BeforeIend({{"IDAT", {0}}}), "too much image data"},
        DamageCase{"garbageData", Rgba8, SetImageData({0x78, 0x9c, 0xff, 0xff, 0xff, 0xff}),
                   "bad compressed image data"},
        DamageCase{"streamCutShort", Rgba8, SetImageData({0x78, 0x9c}), "too little image data"},
        // Every pixel byte present, but not the stream's end and checksum.
        DamageCase{"streamWithoutEnd", Rgba8, TrimImageData(4), "compressed image data ends early"},
        DamageCase{"noImageData", Rgba8, RemoveType("IDAT"), "IDAT chunk missing"},
        DamageCase{"idatNotConsecutive", Rgba8, BeforeIend({{"tEXt", {'a', 0}}, {"IDAT", {}}}),
                   "not consecutive"},
        DamageCase{"noIend", Rgba8, RemoveType("IEND"), "no IEND"},
        DamageCase{"unknownCritical", Rgba8, Insert(1, {"QVXX", {1, 2}}),
                   "unknown critical chunk QVXX"},
        DamageCase{"ihdrNotFirst", Rgba8, Insert(0, {"tEXt", {'a', 0}}), "first chunk is tEXt"},
        DamageCase{"twoIhdr", Rgba8,
                   [](auto& c) {
                     // A copy of IHDR, with its CRC recomputed on serializing, placed as the
                     // second chunk.
                     const Chunk copy = c[0];
                     c.insert(c.begin() + 1, copy);
                   },
                   "more than one IHDR"},
        DamageCase{"badChunkType", Rgba8, Insert(1, {"a1b2", {}}), "bad chunk type"},
        DamageCase{"missingPalette", PaletteBase,
                   [](auto& c) { RemoveType("tRNS")(c), RemoveType("PLTE")(c); }, "missing PLTE"},
        DamageCase{"paletteInGrey", [] { return Noise(3, 3, 0, 8, 1); },
                   Insert(1, {"PLTE", {1, 2, 3}}), "PLTE chunk is not allowed for colour type 0"},
        DamageCase{"paletteLength", PaletteBase, [](auto& c) { c[1].data.pop_back(); },
                   "bad PLTE chunk length 47"},
        DamageCase{"paletteAfterData", [] { return Noise(3, 3, 2, 8, 1); },
                   BeforeIend({{"PLTE", {1, 2, 3}}}), "PLTE chunk after the image data"},
        DamageCase{"trnsAfterData", [] { return Noise(3, 3, 2, 8, 1); },
                   BeforeIend({{"tRNS", {0, 1, 0, 2, 0, 3}}}), "tRNS chunk after the image data"},
        DamageCase{"trnsTooLong", PaletteBase, [](auto& c) { c[2].data.resize(17); },
                   "bad tRNS chunk length 17"},
        DamageCase{"trnsGreyLength", [] { return Noise(3, 3, 0, 8, 1); },
                   Insert(1, {"tRNS", {0, 1, 2}}), "bad tRNS chunk length 3"},
        DamageCase{"trnsWithAlpha", Rgba8, Insert(1, {"tRNS", {0, 1}}),
                   "tRNS chunk is not allowed for colour type 6"},
        DamageCase{"badFilterType",
                   [] {
                     // Row 0 unfiltered, row 1 of type 5, which the writer outputs unfiltered
                     // behind the type byte; the message counts rows from 0.
                     Picture p = Rgba8();
                     p.filters = {0, 5};
                     return p;
                   },
                   [](auto&) {}, "bad filter type 5 in row 1"},
        DamageCase{"badFilterTypeInterlaced",
                   [] {
                     // Every row gets type 7, so the first row of the first pass fails; passes are
                     // counted from 1 in the message.
                     Picture p = Rgba8();
                     p.interlaced = true;
                     p.filters = {7};
                     return p;
                   },
                   [](auto&) {}, "bad filter type 7 in row 0 of pass 1"},
        DamageCase{"badPaletteIndex",
                   [] {
                     // Three entries at 2 bits give indices 0 to 2; sample 4 is the pixel at x 1,
                     // y 1 of this one-channel 3 x 2 picture. ExpectedRgba is never called for it.
                     Picture p = Noise(3, 2, 3, 2, 9, 3);
                     p.samples[4] = 3;  // a three-entry palette
                     return p;
                   },
                   [](auto&) {}, "bad palette index 3 (the palette has 3 entries)"}),
    [](const auto& info) { return std::string(info.param.label); });

// XOR with 0x20 changes each signature byte in turn. The six-byte file fails on the signature, not
// on truncation, since the decoder compares only the bytes present first.
TEST(PngDecoder, BadSignature) {
  Bytes file = Encode(Rgba8());
  for (size_t i = 0; i < 8; ++i) {
    Bytes damaged = file;
    damaged[i] ^= 0x20;
    ExpectError(damaged, "bad signature");
  }
  ExpectError({'G', 'I', 'F', '8', '9', 'a'}, "bad signature");
}

// end is the offset just past each chunk's CRC, so end - 1 is the CRC's low byte.
TEST(PngDecoder, BadCrcNamesTheChunk) {
  const std::vector<Chunk> chunks = ChunksOf(PaletteBase());
  const Bytes file = Serialize(chunks);
  size_t end = 8;
  for (const Chunk& c : chunks) {
    end += 12 + c.data.size();
    Bytes damaged = file;
    damaged[end - 1] ^= 1;
    SCOPED_TRACE(c.type);
    ExpectError(damaged, "bad CRC in chunk " + c.type);
  }
  // Damage to the data, not the stored CRC, is caught the same way.
  Bytes damaged = file;
  // Signature 8 bytes, then length and type 8, width 4: the height runs from 20 to 23.
  damaged[8 + 8 + 7] ^= 0x40;  // low byte of the IHDR height
  ExpectError(damaged, "bad CRC in chunk IHDR");
}

// Lengths 8, 33 and n - 12 end exactly between chunks, so no chunk header follows; 12 and n - 8
// leave 4 bytes of an 8-byte header; IEND is 12 bytes, so n - 4 and n - 1 cut into its CRC.
TEST(PngDecoder, TruncatedFile) {
  // 6 x 5 palette picture: IHDR 8..32, PLTE 33..92, tRNS 93..107, IDAT from 108.
  const Bytes file = Encode(PaletteBase());
  const size_t n = file.size();
  const std::vector<std::pair<size_t, std::string>> cases = {
      {0, "truncated in the signature"},
      {5, "truncated in the signature"},
      {8, "no IEND"},
      {12, "truncated in a chunk header"},
      {16, "truncated in chunk IHDR"},
      {32, "truncated in chunk IHDR"},
      {33, "no IEND"},
      {60, "truncated in chunk PLTE"},
      {103, "truncated in chunk tRNS"},
      {120, "truncated in chunk IDAT"},
      {n - 12, "no IEND"},
      {n - 8, "truncated in a chunk header"},
      {n - 4, "truncated in chunk IEND"},
      {n - 1, "truncated in chunk IEND"},
  };
  for (const auto& [length, problem] : cases) {
    SCOPED_TRACE(length);
    ExpectError(Bytes(file.begin(), file.begin() + length), problem);
  }
}

// ---------------------------------------------------------------------------
// What a decode reserves, known before anything is reserved. Each row of each
// non-empty pass holds a filter byte and ceil(width * channels * depth / 8)
// bytes; the result holds 4 bytes a pixel.

constexpr uint64_t kMiB = uint64_t{1024} * 1024;

// scanlineBytes is the expected total and also the IDAT byte count passed in, far above the least
// the data-amount check demands.
struct ReservationCase {
  const char* label;
  uint32_t width, height;
  uint8_t depth, colourType;
  bool interlaced;
  uint32_t scanlineBytes;
};

TEST(PngReservation, IsTheScanlinesAndTheRgba) {
  const ReservationCase cases[] = {
      {"grey1 1x1", 1, 1, 1, 0, false, 1 + 1},
      {"grey2 13x11", 13, 11, 2, 0, false, 11 * (1 + 4)},  // 26 bits a row
      {"rgba16 16384x1", 16384, 1, 16, 6, false, 1 + 16384 * 8},
      {"rgba8 1115x691", 1115, 691, 8, 6, false, 691 * (1 + 1115 * 4)},
      // Passes 1..7 of 9 x 7 at 8 bytes a pixel: 2x1, 1x1, 3x1, 2x2, 5x2, 4x4, 9x3.
      {"rgba16 9x7 adam7", 9, 7, 16, 6, true,
       (1 + 16) + (1 + 8) + (1 + 24) + 2 * (1 + 16) + 2 * (1 + 40) + 4 * (1 + 32) + 3 * (1 + 72)},
      // 3 x 3 at 4 bits: passes 2 and 3 are empty; 1x1, 1x1, 2x1, 1x2, 3x1.
      {"palette4 3x3 adam7", 3, 3, 4, 3, true, (1 + 1) + (1 + 1) + (1 + 1) + 2 * (1 + 1) + (1 + 2)},
      {"grey1 1x1 adam7", 1, 1, 1, 0, true, 1 + 1},
  };
  for (const ReservationCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes ihdr = Ihdr(c.width, c.height, c.depth, c.colourType, c.interlaced);
    const tk::PngReservation r = tk::PngReservationFor(ihdr, c.scanlineBytes);
    EXPECT_EQ(r.scanlineBytes, c.scanlineBytes);
    EXPECT_EQ(r.rgbaBytes, uint64_t{c.width} * c.height * 4);
  }
}

void ExpectReservationRefused(const Bytes& ihdr, uint64_t idatBytes, const std::string& problem) {
  try {
    tk::PngReservationFor(ihdr, idatBytes);
    ADD_FAILURE() << "accepted, expected: " << problem;
  } catch (const tk::EPngError& e) {
    EXPECT_NE(Narrow(e.Message()).find(problem), std::string::npos)
        << Narrow(e.Message()) << "\nexpected: " << problem;
  }
}

// Scanlines and result together stay within 256 MiB.
TEST(PngReservation, TogetherWithinTheLimit) {
  // 16384-pixel grey rows: 1 + 16384 bytes of scanline and 4 * 16384 of result.
  constexpr uint64_t kPerRow = (1 + 16384) + 4 * 16384;
  // kPerRow is 16385 + 65536 = 81921; 268,435,456 / 81921 gives 3276 rows, 268,373,196 bytes,
  // while 3277 rows would need 268,455,117.
  constexpr uint32_t kRows = static_cast<uint32_t>(256 * kMiB / kPerRow);
  const tk::PngReservation r = tk::PngReservationFor(Ihdr(16384, kRows, 8, 0, false), 256 * kMiB);
  EXPECT_EQ(r.scanlineBytes + r.rgbaBytes, kRows * kPerRow);
  EXPECT_LE(r.scanlineBytes + r.rgbaBytes, 256 * kMiB);

  // Scanlines of 4096 * (1 + 16384 * 8) bytes, about 512 MiB, with 256 MiB of result in the second
  // case.
  ExpectReservationRefused(Ihdr(16384, kRows + 1, 8, 0, false), 256 * kMiB, "too large");
  // 256 MiB of result, and twice that of 16-bit scanlines.
  ExpectReservationRefused(Ihdr(16384, 4096, 16, 6, false), 256 * kMiB, "too large");
  // 256 MiB of result alone.
  ExpectReservationRefused(Ihdr(8192, 8192, 8, 6, false), 256 * kMiB, "too large");
}

// Deflate codes a 258-byte match in two bits at best, so N bytes of scanlines
// need at least ceil(2N / (258 * 8)) bytes of compressed data.
TEST(PngReservation, RefusesTooLittleCompressedData) {
  // 4096 rows of 1 + 4096 bytes: 16,781,312 bytes of scanlines.
  const Bytes ihdr = Ihdr(4096, 4096, 8, 0, false);
  constexpr uint64_t kScanlines = uint64_t{4096} * (1 + 4096);
  constexpr uint64_t kMatchBits = uint64_t{258} * 8;
  // 33,562,624 / 2064 rounded up is 16261, the same as the decoder's 16,781,312 / 1032 rounded up.
  constexpr uint64_t kFewest = (2 * kScanlines + kMatchBits - 1) / kMatchBits;
  EXPECT_EQ(tk::PngReservationFor(ihdr, kFewest).scanlineBytes, kScanlines);
  ExpectReservationRefused(ihdr, kFewest - 1, "too little image data");
  ExpectReservationRefused(ihdr, 9, "too little image data");
  ExpectReservationRefused(ihdr, 0, "too little image data");
}

// A few dozen bytes claiming a huge picture are refused from the header and
// the amount of data alone.
TEST(PngReservation, TinyFileClaimingAHugePictureIsRefused) {
  // A zlib stream of a single zero byte, only a few bytes long.
  const Bytes idat = Compress({0});
  const Bytes huge =
      Serialize({{"IHDR", Ihdr(16384, 4096, 16, 6, false)}, {"IDAT", idat}, {"IEND", {}}});
  EXPECT_LE(huge.size(), 70U);
  // Refused by the header limits before the data amount is looked at.
  ExpectError(huge, "too large");

  // Within the limit, but 4096 x 4096 from a few bytes.
  const Bytes ihdr = Ihdr(4096, 4096, 8, 0, false);
  // Within the limits, but this needs at least 16261 compressed bytes.
  ExpectReservationRefused(ihdr, idat.size(), "too little image data");
  ExpectError(Serialize({{"IHDR", ihdr}, {"IDAT", idat}, {"IEND", {}}}), "too little image data");
}

// zlib comes within a few per cent of deflate's limit on uniform data; such
// a picture still decodes.
TEST(PngReservation, MostCompressiblePictureDecodes) {
  // 1024 unfiltered rows of 1 + 1024 zeros, 1,049,600 bytes, which need at least 1018 compressed
  // bytes (1032 * 1017 = 1,049,544) to pass the data-amount check.
  Picture p;
  p.width = 1024;
  p.height = 1024;
  p.colourType = 0;
  p.samples.assign(size_t{p.width} * p.height, 0);
  const tk::PngImage image = Decode(Encode(p));
  EXPECT_EQ(image.width, p.width);
  EXPECT_EQ(image.height, p.height);
  ASSERT_EQ(image.rgba.size(), size_t{p.width} * p.height * 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    ASSERT_EQ(image.rgba[i], 0) << i;
    ASSERT_EQ(image.rgba[i + 3], 255) << i;
  }
}

// ---------------------------------------------------------------------------
// Fuzz smoke: damaged variants of valid files either decode or raise
// EPngError; any other outcome (another exception, a sanitizer report) fails.

void ExpectDecodesOrRefuses(const Bytes& file) {
  // A decode that succeeds must still size its RGBA to width * height * 4; exceptions other than
  // EPngError are not caught and fail the test.
  try {
    const tk::PngImage image = Decode(file);
    ASSERT_EQ(image.rgba.size(), size_t{image.width} * image.height * 4);
  } catch (const tk::EPngError&) {
  }
}

TEST(PngDecoder, FuzzSmoke) {
  // An interlaced palette picture with tRNS, 16-bit grey with every filter, 8-bit RGB, and 1-bit
  // grey with a key.
  std::vector<Picture> bases = {PaletteBase(), Noise(7, 6, 0, 16, 4), Noise(9, 4, 2, 8, 8),
                                Noise(5, 5, 0, 1, 2)};
  bases[0].interlaced = true;
  bases[1].filters = {1, 2, 3, 4, 0};
  bases[3].trns = {0, 1};
  Rng rng{12345};
  for (const Picture& base : bases) {
    const std::vector<Chunk> chunks = ChunksOf(base);
    const Bytes file = Serialize(chunks);
    // Every prefix of the file, from empty to one byte short.
    for (size_t length = 0; length < file.size(); ++length) {
      ExpectDecodesOrRefuses(Bytes(file.begin(), file.begin() + length));
    }
    for (int i = 0; i < 400; ++i) {
      // Raw flips mostly meet the CRC check.
      Bytes raw = file;
      // The XOR value runs from 1 to 255, so the chosen byte always changes.
      raw[rng.Next() % raw.size()] ^= uint8_t(1 + rng.Next() % 255);
      ExpectDecodesOrRefuses(raw);

      // Chunk bodies with valid CRCs reach the header, palette and stream.
      std::vector<Chunk> mutated = chunks;
      Chunk& c = mutated[rng.Next() % mutated.size()];
      // One bit flipped in a non-empty body; a quarter of the time the body is then resized to
      // anything from 0 to two bytes past its size, zero-filled when it grows.
      if (!c.data.empty()) c.data[rng.Next() % c.data.size()] ^= uint8_t(1 << rng.Next() % 8);
      if (rng.Next() % 4 == 0) c.data.resize(rng.Next() % (c.data.size() + 3));
      ExpectDecodesOrRefuses(Serialize(mutated));

      // Damaged filtered data, compressed correctly, reaches the filters and
      // the pixel conversion: filter bytes and palette indices out of range.
      Bytes filtered = FilteredData(base);
      // Three bytes set to random values; a filter byte above 4 is refused, other bytes decode to
      // different pixels.
      for (int k = 0; k < 3; ++k) filtered[rng.Next() % filtered.size()] = uint8_t(rng.Next());
      mutated = chunks;
      // Recompressed into one valid stream, so the damage passes inflation and reaches unfiltering
      // and conversion.
      SetImageData(Compress(filtered))(mutated);
      ExpectDecodesOrRefuses(Serialize(mutated));
    }
  }
}

}  // namespace
