/*
 * Decodes a whole BMP file into top-down 24-bit BGR rows without GDI. DecodeBmp checks the file
 * header, the info header, the masks, the colour table and the extent of the pixels against the
 * buffer before reading any pixel. It then converts row by row: indexed pixels through the table,
 * 24-bit pixels as they are, and 16- or 32-bit pixels through three masks scaled by Channel.
 * ThrowDamagedBmp gives every damage error the same prefix and is also used by the checks in the
 * bitmap code.
 */
#include "toolkit/bmp_decoder.h"

#include <bit>

#include "toolkit/bmp_fields.h"
#include "toolkit/exception.h"
#include "toolkit/number_text.h"
#include "toolkit/pixels.h"

namespace tk {

namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kInfoHeader = 40;
constexpr int32_t kMaxDimension = 16384;
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;

// One channel of a bit-field pixel, scaled to eight bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  // A zero mask leaves the channel black; the shift and the bit count bring the field down to bit
  // 0 and give its largest value.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask >> shift);
  const uint32_t value = (pixel & mask) >> shift;
  const uint32_t max = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1);
  // Rounded scaling onto 0 to 255: for a 5-bit field max is 31, so value 16 gives (16 × 255 + 15)
  // / 31 = 132, and 31 gives 255.
  return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

}  // namespace

void ThrowDamagedBmp(const std::wstring& why) {
  throw Exception(L"Bitmap data is damaged: " + why);
}

BmpImage DecodeBmp(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFileHeader + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    throw Exception(L"Bitmap data is not a BMP file");
  }
  const uint32_t offBits = ReadBmpU32(bytes, 10);
  const uint32_t headerSize = ReadBmpU32(bytes, kFileHeader);
  // Headers shorter than the 40-byte info header or longer than 1024 bytes are refused.
  if (headerSize < kInfoHeader || headerSize > 1024) {
    ThrowDamagedBmp(L"unsupported header of " + DecimalText(headerSize) + L" bytes");
  }
  if (kFileHeader + headerSize > bytes.size()) ThrowDamagedBmp(L"the header is cut off");
  const auto width = static_cast<int32_t>(ReadBmpU32(bytes, 18));
  const auto height = static_cast<int32_t>(ReadBmpU32(bytes, 22));
  const uint16_t bpp = ReadBmpU16(bytes, 28);
  const uint32_t compression = ReadBmpU32(bytes, 30);
  const uint32_t colorsUsed = ReadBmpU32(bytes, 46);
  // INT32_MIN is refused because its negation does not fit; a negative height means top-down rows.
  if (width <= 0 || height == 0 || height == INT32_MIN) ThrowDamagedBmp(L"no picture size");
  const int32_t rows = height < 0 ? -height : height;
  if (width > kMaxDimension || rows > kMaxDimension) {
    throw Exception(L"Bitmap size " + DecimalText(width) + L" x " + DecimalText(rows) +
                    L" is not supported");
  }
  // Only uncompressed and bit-field formats are decoded here; run-length data is refused.
  const bool rgb = compression == kBiRgb &&
                   (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32);
  const bool fields = compression == kBiBitfields && (bpp == 16 || bpp == 32);
  if (!rgb && !fields) {
    ThrowDamagedBmp(L"unsupported format (" + DecimalText(bpp) + L" bits, compression " +
                    DecimalText(compression) + L")");
  }
  // Masks follow a short header, or sit inside a longer one.
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  // Without masks, 32-bit pixels take eight bits per channel and 16-bit pixels take five.
  if (bpp == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  size_t tableAt = kFileHeader + headerSize;
  if (fields) {
    // After a 40-byte header the masks follow it and push the table back by 12 bytes; a longer
    // header holds them inside itself, and the table does not move.
    const size_t at = headerSize == kInfoHeader ? tableAt : kFileHeader + kInfoHeader;
    if (at + 12 > bytes.size()) ThrowDamagedBmp(L"the colour masks are cut off");
    for (int i = 0; i < 3; ++i) masks[i] = ReadBmpU32(bytes, at + 4 * static_cast<size_t>(i));
    if (headerSize == kInfoHeader) tableAt += 12;
  }
  uint32_t tableColors = 0;
  if (bpp <= 8) {
    // A count of zero colours means the full table of 2^bpp entries.
    const uint32_t maxColors = 1u << bpp;
    if (colorsUsed > maxColors) ThrowDamagedBmp(L"colour table too long");
    tableColors = colorsUsed != 0 ? colorsUsed : maxColors;
    if (tableAt + uint64_t{tableColors} * 4 > bytes.size())
      ThrowDamagedBmp(L"the colour table is cut off");
  }
  // Rows are padded to four bytes, computed in 64 bits; e.g. width 3 at 1 bit gives (3 + 31) / 32
  // × 4 = 4 bytes.
  const uint64_t sourceStride = ((uint64_t{static_cast<uint32_t>(width)} * bpp + 31) / 32) * 4;
  // The whole pixel area must begin after the headers and end inside the buffer.
  if (offBits < kFileHeader + headerSize || offBits >= bytes.size() ||
      offBits + sourceStride * static_cast<uint64_t>(rows) > bytes.size()) {
    ThrowDamagedBmp(L"the pixel data is cut off");
  }

  BmpImage image;
  image.width = width;
  image.height = rows;
  const int32_t stride = Bgr24Stride(width);
  // Filled with zeros, so the pixels skipped below stay black.
  image.bgr.assign(static_cast<size_t>(stride) * static_cast<size_t>(rows), 0);
  for (int32_t y = 0; y < rows; ++y) {
    // Bottom-up unless the height is negative.
    const int32_t sourceRow = height > 0 ? rows - 1 - y : y;
    const uint8_t* in = bytes.data() + offBits + sourceStride * static_cast<uint64_t>(sourceRow);
    uint8_t* out = image.bgr.data() + static_cast<size_t>(stride) * static_cast<size_t>(y);
    for (int32_t x = 0; x < width; ++x, out += 3) {
      if (bpp <= 8) {
        const uint32_t bitAt = static_cast<uint32_t>(x) * bpp;
        const uint8_t byte = in[bitAt / 8];
        // Indexed pixels are packed from the high bits: at 4 bits, x = 3 gives bitAt 12, byte 1
        // and a shift of 8 − 4 − 4 = 0, the low nibble.
        const uint32_t index = (byte >> (8 - bpp - bitAt % 8)) & ((1u << bpp) - 1);
        if (index >= tableColors) continue;  // as GDI: black for a missing entry
        // Table entries are stored blue, green, red, so they copy straight into BGR.
        const uint8_t* entry = bytes.data() + tableAt + size_t{index} * 4;
        out[0] = entry[0];
        out[1] = entry[1];
        out[2] = entry[2];
      } else if (bpp == 24) {
        const uint8_t* source = in + static_cast<ptrdiff_t>(x) * 3;
        out[0] = source[0];
        out[1] = source[1];
        out[2] = source[2];
      } else {
        // A row is at most 16384 pixels of four bytes: its length fits a size_t.
        const std::span<const uint8_t> row(in, static_cast<size_t>(sourceStride));
        // Read through a span over the padded row, so the field reader is given the row's bounds.
        const uint32_t pixel = bpp == 16 ? ReadBmpU16(row, static_cast<size_t>(x) * 2)
                                         : ReadBmpU32(row, static_cast<size_t>(x) * 4);
        // The output is BGR: blue comes from the third mask and red from the first.
        out[0] = Channel(pixel, masks[2]);
        out[1] = Channel(pixel, masks[1]);
        out[2] = Channel(pixel, masks[0]);
      }
    }
  }
  return image;
}

}  // namespace tk
