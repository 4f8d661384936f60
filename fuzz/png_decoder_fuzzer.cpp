// Two kinds of input. One that starts like a PNG file is decoded as it is
// and, when a CRC does not hold, again with every CRC made right, so that
// mutations get past the checksums into the chunk bodies. Anything else
// describes a picture (header choices, flags, raw scanlines) that is wrapped
// into a file around a sound zlib stream, so that mutations reach the filters
// and the pixel conversion; a picture built to be valid must decode.

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "toolkit/png/png_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void PutU32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(Bytes& out, std::string_view type, std::span<const uint8_t> body) {
  PutU32(out, static_cast<uint32_t>(body.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  PutU32(out,
         static_cast<uint32_t>(crc32(0, &out[typeAt], static_cast<uInt>(out.size() - typeAt))));
}

// What every successful decode promises, whatever the input.
void CheckImage(const tk::PngImage& image) {
  FuzzCheck(image.width >= 1 && image.width <= tk::kPngMaxDimension, "width within the limit");
  FuzzCheck(image.height >= 1 && image.height <= tk::kPngMaxDimension, "height within the limit");
  FuzzCheck(image.rgba.size() == size_t{image.width} * image.height * 4,
            "four bytes for every pixel");
  FuzzCheck(image.rgba.size() <= tk::kPngMaxDecodeBytes, "result within the decode limit");
}

bool DecodeFile(std::span<const uint8_t> file) {
  try {
    CheckImage(tk::DecodePng(file));
    return true;
  } catch (const tk::EPngError&) {
    return false;
  }
}

// A copy with the CRC of every whole chunk recomputed; false when none was wrong.
bool RepairCrcs(Bytes& file) {
  bool repaired = false;
  size_t pos = 8;
  while (pos <= file.size() && file.size() - pos >= 12) {
    const uint32_t length = ReadU32(&file[pos]);
    if (length > file.size() - pos - 12) break;
    const auto crc = static_cast<uint32_t>(crc32(0, &file[pos + 4], length + 4));
    uint8_t* stored = &file[pos + 8 + length];
    if (ReadU32(stored) != crc) {
      for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
      repaired = true;
    }
    pos += 12 + size_t{length};
  }
  return repaired;
}

// ---- Pictures described by the input --------------------------------------

enum Flags : uint8_t {
  fInterlaced = 1,
  fSplitData = 2,     // the compressed data in two IDAT chunks
  fTransparency = 4,  // a tRNS chunk
  fValid = 8,         // sizes, filter types and palette made right: must decode
  fSuggestedPalette = 16,
  fTrailingData = 32,  // a byte after the end of the zlib stream
};

struct Choice {
  uint8_t colourType;
  std::array<uint8_t, 5> depths;
  size_t depthCount;
  unsigned channels;
};
// The colour types and bit depths that PNG allows.
constexpr std::array<Choice, 5> kChoices = {{
    {0, {1, 2, 4, 8, 16}, 5, 1},
    {2, {8, 16}, 2, 3},
    {3, {1, 2, 4, 8}, 4, 1},
    {4, {8, 16}, 2, 2},
    {6, {8, 16}, 2, 4},
}};

struct Row {
  size_t at;  // offset of the filter byte
  size_t bytes;
};

// Every scanline of the picture: one per row of each Adam7 pass when
// interlaced, a pass without pixels having no scanlines at all.
std::vector<Row> ScanlinesOf(uint32_t width, uint32_t height, unsigned bitsPerPixel,
                             bool interlaced) {
  struct Pass {
    uint32_t x0, y0, dx, dy;
  };
  constexpr std::array<Pass, 7> kAdam7 = {{{0, 0, 8, 8},
                                           {4, 0, 8, 8},
                                           {0, 4, 4, 8},
                                           {2, 0, 4, 4},
                                           {0, 2, 2, 4},
                                           {1, 0, 2, 2},
                                           {0, 1, 1, 2}}};
  constexpr std::array<Pass, 1> kWhole = {{{0, 0, 1, 1}}};
  const std::span<const Pass> passes =
      interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
  std::vector<Row> rows;
  size_t at = 0;
  for (const Pass& p : passes) {
    const uint32_t columns = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
    const uint32_t lines = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
    if (columns == 0) continue;
    const size_t bytes = (size_t{columns} * bitsPerPixel + 7) / 8;
    for (uint32_t y = 0; y < lines; ++y) {
      rows.push_back({at, bytes});
      at += 1 + bytes;
    }
  }
  return rows;
}

void DecodeDescribed(const uint8_t* data, size_t size) {
  constexpr size_t kFields = 12;
  std::array<uint8_t, kFields> f{};
  for (size_t i = 0; i < kFields && i < size; ++i) f[i] = data[i];
  const std::span<const uint8_t> payload =
      size > kFields ? std::span<const uint8_t>(data + kFields, size - kFields)
                     : std::span<const uint8_t>();

  const uint8_t flags = f[0];
  const bool valid = (flags & fValid) != 0;
  const Choice& choice = kChoices[f[1] % kChoices.size()];
  const uint8_t depth = choice.depths[f[2] % choice.depthCount];
  const uint32_t width = 1 + f[3] % 64;
  const uint32_t height = 1 + f[4] % 64;
  const bool interlaced = (flags & fInterlaced) != 0;
  // Every index that the depth can hold names an entry of a full palette.
  const size_t entries = valid ? 256 : size_t{f[5]} + 1;
  const uint8_t ct = choice.colourType;

  Bytes filtered(payload.begin(), payload.end());
  if (valid) {
    const std::vector<Row> rows = ScanlinesOf(width, height, choice.channels * depth, interlaced);
    filtered.resize(rows.empty() ? 0 : rows.back().at + 1 + rows.back().bytes);
    for (const Row& row : rows) filtered[row.at] %= 5;
  }
  Bytes compressed(compressBound(static_cast<uLong>(filtered.size())));
  uLongf compressedSize = compressed.size();
  FuzzCheck(compress2(compressed.data(), &compressedSize, filtered.data(),
                      static_cast<uLong>(filtered.size()), Z_BEST_SPEED) == Z_OK,
            "zlib compresses the scanlines");
  compressed.resize(compressedSize);
  if ((flags & fTrailingData) != 0 && !valid) compressed.push_back(f[11]);

  Bytes file = {137, 80, 78, 71, 13, 10, 26, 10};
  Bytes ihdr;
  PutU32(ihdr, width);
  PutU32(ihdr, height);
  ihdr.insert(ihdr.end(), {depth, ct, 0, 0, static_cast<uint8_t>(interlaced ? 1 : 0)});
  PutChunk(file, "IHDR", ihdr);

  const bool palette = ct == 3 || ((flags & fSuggestedPalette) != 0 && (ct == 2 || ct == 6));
  if (palette) {
    Bytes plte;
    for (size_t i = 0; i < entries; ++i) {
      plte.insert(plte.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i * 5),
                               static_cast<uint8_t>(i * 7)});
    }
    PutChunk(file, "PLTE", plte);
  }
  // tRNS is only defined for grey, RGB and palette pictures.
  const bool transparency =
      (flags & fTransparency) != 0 && (!valid || ct == 0 || ct == 2 || ct == 3);
  if (transparency) {
    Bytes trns;
    if (ct == 2) {
      trns.assign(f.begin() + 6, f.begin() + 12);
    } else if (ct == 3) {
      for (size_t i = 0; i < f[6] % (entries + 1); ++i)
        trns.push_back(static_cast<uint8_t>(f[7] + i * 29));
    } else {
      trns.assign(f.begin() + 6, f.begin() + 8);
    }
    PutChunk(file, "tRNS", trns);
  }
  const size_t half = (flags & fSplitData) != 0 ? compressed.size() / 2 : compressed.size();
  PutChunk(file, "IDAT", std::span<const uint8_t>(compressed).first(half));
  if (half < compressed.size())
    PutChunk(file, "IDAT", std::span<const uint8_t>(compressed).subspan(half));
  PutChunk(file, "IEND", {});

  tk::PngImage image;
  try {
    image = tk::DecodePng(file);
  } catch (const tk::EPngError&) {
    FuzzCheck(!valid, "a valid picture decodes");
    return;
  }
  CheckImage(image);
  FuzzCheck(image.width == width && image.height == height, "the header's size");
  const bool alpha = ct == 4 || ct == 6 || transparency;
  FuzzCheck(image.hasAlpha == alpha, "transparency reported when the file carries it");
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const uint8_t* px = &image.rgba[i];
    if (!alpha) FuzzCheck(px[3] == 255, "opaque without alpha channel or tRNS");
    if (ct == 0 || ct == 4) FuzzCheck(px[0] == px[1] && px[1] == px[2], "grey stays grey");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] == 137) {
    DecodeFile(std::span<const uint8_t>(data, size));
    Bytes repaired(data, data + size);
    if (RepairCrcs(repaired)) DecodeFile(repaired);
  } else {
    DecodeDescribed(data, size);
  }
  return 0;
}
