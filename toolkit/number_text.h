#pragma once
// Numbers as text for messages. std::to_wstring and swprintf go through the
// C library's wide printf, which drags its whole formatter (floating point
// included) into the shipped executable; std::to_chars formats integers
// alone.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>

namespace tk {

// The same digits as std::to_wstring: decimal, a leading '-' when negative.
template <std::integral T>
std::wstring DecimalText(T value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  return std::wstring(digits, end.ptr);
}

// "0x" and eight upper-case hex digits, as printf's "0x%08lX".
inline std::wstring HexText8(uint32_t value) {
  std::wstring text = L"0x00000000";
  for (size_t i = text.size(); value != 0; value >>= 4) {
    text[--i] = L"0123456789ABCDEF"[value & 0xF];
  }
  return text;
}

}  // namespace tk
