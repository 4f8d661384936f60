// BMP files read into 24-bit rows without the system's help: each format the
// reader takes, built byte by byte here as the file format defines it, and
// the damaged files it refuses.
#include "toolkit/bmp_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/exception.h"

namespace {

using tk::BmpImage;
using tk::DecodeBmp;

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A file: the 14-byte file header and a 40-byte info header, then `table`
// (colour table or masks) and `pixels` as given.
std::vector<uint8_t> File(int32_t width, int32_t height, uint16_t bpp, uint32_t compression,
                          const std::vector<uint8_t>& table, const std::vector<uint8_t>& pixels,
                          uint32_t colorsUsed = 0) {
  std::vector<uint8_t> b(54 + table.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, static_cast<uint32_t>(54 + table.size()));
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  Put16(b, 26, 1);
  Put16(b, 28, bpp);
  Put32(b, 30, compression);
  Put32(b, 46, colorsUsed);
  std::copy(table.begin(), table.end(), b.begin() + 54);
  b.insert(b.end(), pixels.begin(), pixels.end());
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

// Blue, green, red of the pixel at (x, y) of the decoded rows.
std::vector<int> At(const BmpImage& image, int x, int y) {
  const int stride = (image.width * 3 + 3) & ~3;
  const uint8_t* p = image.bgr.data() + y * stride + x * 3;
  return {p[0], p[1], p[2]};
}

TEST(DecodeBmp, TwentyFourBitsBottomUpComeOutTopDown) {
  // Rows of 2 pixels, 6 bytes and 2 of padding; the file's first row is the
  // picture's bottom one.
  const std::vector<uint8_t> pixels = {1, 2, 3, 4,  5,  6,  0, 0,   // bottom
                                       7, 8, 9, 10, 11, 12, 0, 0};  // top
  const BmpImage image = DecodeBmp(File(2, 2, 24, 0, {}, pixels));
  ASSERT_EQ(image.width, 2);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(At(image, 0, 0), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(At(image, 1, 0), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(At(image, 0, 1), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(At(image, 1, 1), (std::vector<int>{4, 5, 6}));
}

TEST(DecodeBmp, ANegativeHeightIsTopDown) {
  const std::vector<uint8_t> pixels = {1, 2, 3, 0, 4, 5, 6, 0};
  const BmpImage image = DecodeBmp(File(1, -2, 24, 0, {}, pixels));
  EXPECT_EQ(At(image, 0, 0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(At(image, 0, 1), (std::vector<int>{4, 5, 6}));
}

TEST(DecodeBmp, PalettesOfOneAndEightBits) {
  // Entries are blue, green, red, unused.
  const std::vector<uint8_t> table = {10, 20, 30, 0, 40, 50, 60, 0};
  // Nine one-bit pixels cross a byte: 1 0 1 0 0 0 0 1 | 1, padded to four bytes.
  const BmpImage bits = DecodeBmp(File(9, 1, 1, 0, table, {0xA1, 0x80, 0, 0}, 2));
  const std::vector<int> zero{10, 20, 30};
  const std::vector<int> one{40, 50, 60};
  const std::vector<std::vector<int>> expected = {one, zero, one, zero, zero, zero, zero, one, one};
  for (int x = 0; x < 9; ++x) EXPECT_EQ(At(bits, x, 0), expected[x]) << "pixel " << x;

  const BmpImage bytes = DecodeBmp(File(3, 1, 8, 0, table, {1, 0, 1, 0}, 2));
  EXPECT_EQ(At(bytes, 0, 0), one);
  EXPECT_EQ(At(bytes, 1, 0), zero);
  EXPECT_EQ(At(bytes, 2, 0), one);
}

TEST(DecodeBmp, SixteenAndThirtyTwoBitsByTheirMasks) {
  // Sixteen bits without masks are 5-5-5: pure red, and a mid grey whose
  // five-bit channels of 16 scale to 16 * 255 / 31, rounded: 132.
  const uint16_t red = 0x7C00;
  const uint16_t grey = (16 << 10) | (16 << 5) | 16;
  const BmpImage defaults =
      DecodeBmp(File(2, 1, 16, 0, {},
                     {static_cast<uint8_t>(red), static_cast<uint8_t>(red >> 8),
                      static_cast<uint8_t>(grey), static_cast<uint8_t>(grey >> 8)}));
  EXPECT_EQ(At(defaults, 0, 0), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(At(defaults, 1, 0), (std::vector<int>{132, 132, 132}));

  // Bit fields after the short header: red in the low byte, green next,
  // blue above it.
  const std::vector<uint8_t> masks = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0};
  const BmpImage fields = DecodeBmp(File(1, 1, 32, 3, masks, {0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(At(fields, 0, 0), (std::vector<int>{0x33, 0x22, 0x11}));
}

TEST(DecodeBmp, RefusesWhatItCannotRead) {
  const std::vector<uint8_t> row = {1, 2, 3, 0};
  std::vector<uint8_t> cut = File(1, 1, 24, 0, {}, row);
  cut.pop_back();
  std::vector<uint8_t> shortHeader = File(1, 1, 24, 0, {}, row);
  Put32(shortHeader, 14, 12);
  const struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const wchar_t* message;
  } cases[] = {
      {"not a BMP",
       {'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       L"Bitmap data is not a BMP file"},
      {"an old short header", shortHeader,
       L"Bitmap data is damaged: unsupported header of 12 bytes"},
      {"no width", File(0, 1, 24, 0, {}, row), L"Bitmap data is damaged: no picture size"},
      {"run-length compressed", File(1, 1, 8, 1, {}, row),
       L"Bitmap data is damaged: unsupported format (8 bits, compression 1)"},
      {"pixels cut off", cut, L"Bitmap data is damaged: the pixel data is cut off"},
      {"a palette longer than the depth allows", File(1, 1, 1, 0, {}, row, 3),
       L"Bitmap data is damaged: colour table too long"},
      {"too wide", File(20000, 1, 24, 0, {}, row), L"Bitmap size 20000 x 1 is not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      DecodeBmp(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const tk::Exception& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

}  // namespace
