#pragma once
// The little-endian fields of a BMP file and the failure a damaged one
// raises, as both of its readers (GDI's on Windows, ours elsewhere) check them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tk {

inline std::uint16_t ReadBmpU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t ReadBmpU32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Raises Exception "Bitmap data is damaged: <why>".
[[noreturn]] void ThrowDamagedBmp(const std::wstring& why);

}  // namespace tk
