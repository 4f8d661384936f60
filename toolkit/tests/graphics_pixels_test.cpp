/*
 * Checks the pixel helpers. RGBA is premultiplied into BGRA for every channel and alpha pair, in
 * place or between two buffers, and buffers of different sizes are refused. Rows of a 24-bit
 * picture are padded to four bytes. A 24-bit picture is copied with a key colour swapped for a
 * fill, clipped to the overlap of the two pictures and with padding left alone. RGBA is written
 * into 24-bit rows. A change of height is split into bands. The Image helper owns one padded
 * buffer and hands its bytes, width, height and stride to every function under test through View
 * and Mutable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/exception.h"
#include "toolkit/pixels.h"

namespace tk {
namespace {

TEST(PremultiplyRgbaToBgra, RoundsEveryChannelAlphaPairToNearest) {
  // One pixel per (channel value, alpha) pair, the value in red, green and
  // blue at once.
  std::vector<uint8_t> rgba;
  // 256 alphas times 256 values times 4 bytes is 262144 bytes, reserved so the inserts below never
  // reallocate.
  rgba.reserve(size_t{256} * 256 * 4);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      rgba.insert(rgba.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c),
                               static_cast<uint8_t>(c), static_cast<uint8_t>(a)});
    }
  }
  std::vector<uint8_t> bgra(rgba.size());
  PremultiplyRgbaToBgra(rgba, bgra);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // The pixel for alpha a and value c was appended at position a * 256 + c, so a = 1, c = 2
      // starts at byte 1032.
      size_t i = (static_cast<size_t>(a) * 256 + c) * 4;
      // Rounds to the nearest value: c = 128, a = 128 gives 16384 / 255 = 64.25, so 64 is
      // expected.
      auto expected = static_cast<int>(std::lround(c * a / 255.0));
      // Only byte 0 is checked, because red, green and blue held the same value and premultiply to
      // the same result.
      ASSERT_EQ(bgra[i], expected) << "c=" << c << " a=" << a;
      // Alpha keeps its place in byte 3 and is not scaled.
      ASSERT_EQ(bgra[i + 3], a);
    }
  }
}

TEST(PremultiplyRgbaToBgra, SwapsRedAndBlue) {
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 200, 100, 50, 0};
  std::vector<uint8_t> bgra(rgba.size());
  PremultiplyRgbaToBgra(rgba, bgra);
  // The second pixel has alpha 0, so all of its colour becomes 0 and only the first pixel shows
  // the swap.
  EXPECT_EQ(bgra, (std::vector<uint8_t>{30, 20, 10, 255, 0, 0, 0, 0}));
}

TEST(PremultiplyRgbaToBgra, ConvertsInPlace) {
  std::vector<uint8_t> pixels = {10, 20, 30, 255, 200, 100, 50, 0, 255, 0, 102, 51};
  // One buffer serves as both source and destination, so red and blue of each pixel are exchanged
  // within the same four bytes.
  PremultiplyRgbaToBgra(pixels, pixels);
  // 102 * 51 / 255 = 20.4 and 255 * 51 / 255 = 51.
  EXPECT_EQ(pixels, (std::vector<uint8_t>{30, 20, 10, 255, 0, 0, 0, 0, 20, 0, 51, 51}));
}

TEST(PremultiplyRgbaToBgra, RefusesBuffersOfDifferentSizes) {
  const std::vector<uint8_t> rgba(8);
  std::vector<uint8_t> bgra(4);
  // 8 bytes of input against 4 of output must raise the toolkit's Exception.
  EXPECT_THROW(PremultiplyRgbaToBgra(rgba, bgra), Exception);
}

// A 24-bit image in memory, each row padded to four bytes like a DIB's.
struct Image {
  // The buffer is stride times height bytes, all set to fill, padding included, so tests can see
  // whether padding was touched.
  Image(int32_t w, int32_t h, uint8_t fill) : width(w), height(h), stride(Bgr24Stride(w)) {
    bytes.assign(static_cast<size_t>(stride) * h, fill);
  }
  void Set(int32_t x, int32_t y, uint32_t colour) {
    // Byte offset y * stride + x * 3: in a 3-wide picture (stride 12), pixel (2, 1) starts at byte
    // 18.
    uint8_t* p = &bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
    p[0] = static_cast<uint8_t>(colour >> 16);
    p[1] = static_cast<uint8_t>(colour >> 8);
    p[2] = static_cast<uint8_t>(colour);
  }
  // Reads back through Bgr24Pixel, so Set and Get together check the layout that the library
  // expects.
  uint32_t Get(int32_t x, int32_t y) const { return Bgr24Pixel(View(), x, y); }
  ConstBgr24Rows View() const { return {bytes.data(), width, height, stride}; }
  Bgr24Rows Mutable() { return {bytes.data(), width, height, stride}; }

  int32_t width, height, stride;
  std::vector<uint8_t> bytes;
};

TEST(Bgr24Stride, PadsRowsToFourBytes) {
  // One pixel is 3 bytes, rounded up to 4.
  EXPECT_EQ(Bgr24Stride(1), 4);
  EXPECT_EQ(Bgr24Stride(3), 12);
  EXPECT_EQ(Bgr24Stride(5), 16);
  // 70 * 3 = 210, rounded up to the next multiple of four, 212.
  EXPECT_EQ(Bgr24Stride(70), 212);
}

TEST(CopyBgr24ReplacingKey, KeyPixelsTakeTheFillOthersAreCopied) {
  constexpr uint32_t kKey = 0x00FF00FF;
  constexpr uint32_t kFill = 0x00C0C0C0;
  Image source(3, 2, 0);
  source.Set(0, 0, kKey);
  source.Set(1, 0, 0x00123456);
  // kKey + 1 is 0x00FF0100, so the match must be exact, not approximate.
  source.Set(2, 0, kKey + 1);  // one step off the key stays
  source.Set(0, 1, 0x00000000);
  source.Set(1, 1, kKey);
  source.Set(2, 1, 0x00FFFFFF);
  Image target(3, 2, 0x77);
  CopyBgr24ReplacingKey(source.View(), target.Mutable(), kKey, kFill);
  EXPECT_EQ(target.Get(0, 0), kFill);
  EXPECT_EQ(target.Get(1, 0), 0x00123456U);
  EXPECT_EQ(target.Get(2, 0), kKey + 1);
  EXPECT_EQ(target.Get(0, 1), 0x00000000U);
  EXPECT_EQ(target.Get(1, 1), kFill);
  EXPECT_EQ(target.Get(2, 1), 0x00FFFFFFU);
  // Row padding is not the picture's and stays as it was.
  EXPECT_EQ(target.bytes[9], 0x77);
  EXPECT_EQ(target.bytes[11], 0x77);
}

TEST(CopyBgr24ReplacingKey, SmallerSourceLeavesTheRestOfTheTarget) {
  Image source(2, 1, 0x10);
  Image target(4, 3, 0x99);
  // The key is a colour the source does not contain, so this is a plain copy limited to the
  // source's 2 by 1 pixels.
  CopyBgr24ReplacingKey(source.View(), target.Mutable(), 0x00FFFFFF, 0);
  EXPECT_EQ(target.Get(1, 0), 0x00101010U);
  // (2, 0) lies past the source's width and (0, 1) past its height, so both keep the target's 0x99
  // bytes.
  EXPECT_EQ(target.Get(2, 0), 0x00999999U);
  EXPECT_EQ(target.Get(0, 1), 0x00999999U);
}

TEST(CopyBgr24ReplacingKey, LargerSourceIsCutAtTheTargetsEdges) {
  Image source(5, 4, 0x20);
  source.Set(1, 1, 0x00ABCDEF);
  Image target(2, 2, 0);
  // Only the top-left 2 by 2 corner is copied, without any offset, so source pixel (1, 1) lands on
  // target pixel (1, 1).
  CopyBgr24ReplacingKey(source.View(), target.Mutable(), 0x00FFFFFF, 0);
  EXPECT_EQ(target.Get(0, 0), 0x00202020U);
  EXPECT_EQ(target.Get(1, 1), 0x00ABCDEFU);
}

// Three pixels a row: 9 bytes of pixels and 3 of padding, which stay as
// they were.
TEST(RgbaToBgr24, SwapsRedAndBlueDropsAlphaKeepsPadding) {
  const std::vector<uint8_t> rgba = {
      1,  2,  3,  255, 4,  5,  6,  0, 7,  8,  9,  128,  // row 0
      10, 11, 12, 1,   13, 14, 15, 2, 16, 17, 18, 3,    // row 1
  };
  Image image(3, 2, 0xEE);
  RgbaToBgr24(rgba, image.Mutable());
  // Alpha is dropped without premultiplying: the second pixel has alpha 0 yet keeps 6, 5, 4.
  EXPECT_EQ(image.bytes,
            (std::vector<uint8_t>{3,  2,  1,  6,  5,  4,  9,  8,  7,  0xEE, 0xEE, 0xEE,
                                  12, 11, 10, 15, 14, 13, 18, 17, 16, 0xEE, 0xEE, 0xEE}));
}

TEST(RgbaToBgr24, RefusesAPictureOfAnotherSize) {
  const std::vector<uint8_t> rgba(3 * 2 * 4);
  Image image(2, 2, 0);
  // 24 bytes of RGBA describe 6 pixels, but the picture has 4, so the call throws.
  EXPECT_THROW(RgbaToBgr24(rgba, image.Mutable()), Exception);
}

TEST(StretchBands, TileBothSidesInTheStretchsProportion) {
  struct Case {
    int32_t src, dest, maxRows;
  };
  const Case cases[] = {
      {691, 691, 14},  // same height: only the width stretches
      {40, 200, 27},   // taller
      {10, 691, 14},   // one source row covers more than a band
      {691, 100, 14},  // shorter
      {691, 5, 1},     // many source rows to each destination row
      {1, 1, 1},      {7, 3, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.src << " -> " << c.dest << " by " << c.maxRows);
    // Each band maps source rows [srcTop, srcBottom) onto destination rows [destTop, destBottom).
    const std::vector<StretchBand> bands = StretchBands(c.src, c.dest, c.maxRows);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().srcTop, 0);
    EXPECT_EQ(bands.front().destTop, 0);
    EXPECT_EQ(bands.back().srcBottom, c.src);
    EXPECT_EQ(bands.back().destBottom, c.dest);
    for (size_t i = 0; i < bands.size(); ++i) {
      const StretchBand& b = bands[i];
      EXPECT_LT(b.srcTop, b.srcBottom) << "band " << i;
      EXPECT_LT(b.destTop, b.destBottom) << "band " << i;
      if (i > 0) {
        EXPECT_EQ(b.srcTop, bands[i - 1].srcBottom) << "band " << i;
        EXPECT_EQ(b.destTop, bands[i - 1].destBottom) << "band " << i;
      }
      // A seam lies where the whole stretch puts that source row.
      const double exact = static_cast<double>(b.srcTop) * c.dest / c.src;
      // For 40 -> 200, a band starting at source row 8 must start within one row of destination
      // row 40.
      EXPECT_LT(std::abs(b.destTop - exact), 1.0) << "band " << i;
      // A band of one source row may span more than maxRows, because that row cannot be split: in
      // 10 -> 691 each row covers about 69 destination rows.
      if (b.srcBottom - b.srcTop > 1) {
        EXPECT_LE(b.destBottom - b.destTop, c.maxRows) << "band " << i;
      }
    }
  }
  // Several bands where the destination is taller than one.
  EXPECT_GT(StretchBands(691, 691, 14).size(), 40U);
}

TEST(StretchBands, AnEmptySideHasNoBands) {
  // A zero height on either side gives an empty list rather than a band of zero rows.
  EXPECT_TRUE(StretchBands(0, 10, 4).empty());
  EXPECT_TRUE(StretchBands(10, 0, 4).empty());
}

}  // namespace
}  // namespace tk
