#pragma once
// Reading of BMP files into 24-bit rows without the system's help, for the
// platforms that have no GDI to convert them.

#include <cstdint>
#include <span>
#include <vector>

namespace tk {

struct BmpImage {
  int32_t width = 0;
  int32_t height = 0;
  // Rows of Bgr24Stride(width) bytes, top-down.
  std::vector<uint8_t> bgr;
};

// Uncompressed files of 1, 4, 8, 16, 24 and 32 bits, and bit-field files of
// 16 and 32. Throws Exception for anything damaged, cut off, too large or
// compressed.
BmpImage DecodeBmp(std::span<const uint8_t> bytes);

}  // namespace tk
