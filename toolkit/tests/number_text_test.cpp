/*
 * Checks the toolkit's decimal and hexadecimal text against what the standard library's to_wstring
 * and swprintf write for the same values, including the extremes of each integer width.
 */
#include "toolkit/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <limits>
#include <string>

namespace {

template <typename T>
void ExpectSameAsToWstring(T value) {
  // The value is streamed into the failure message, so a mismatch names the number that failed.
  EXPECT_EQ(tk::DecimalText(value), std::to_wstring(value)) << value;
}

TEST(NumberTextTest, DecimalTextReadsAsToWstring) {
  for (int value : {0, 1, -1, 9, 10, -10, 99, 100, 12345, -98765}) ExpectSameAsToWstring(value);
  // The minimums are included because their magnitude does not fit the signed type, so they cannot
  // be printed by negating first.
  ExpectSameAsToWstring(std::numeric_limits<int>::min());
  ExpectSameAsToWstring(std::numeric_limits<int>::max());
  ExpectSameAsToWstring(std::numeric_limits<int64_t>::min());
  ExpectSameAsToWstring(std::numeric_limits<int64_t>::max());
  ExpectSameAsToWstring(std::numeric_limits<uint64_t>::max());
  ExpectSameAsToWstring(std::numeric_limits<uint32_t>::max());
  ExpectSameAsToWstring(static_cast<unsigned long>(4000000000U));
  ExpectSameAsToWstring(static_cast<long long>(-4000000000LL));
}

TEST(NumberTextTest, DecimalTextOfSmallTypesIsTheirNumber) {
  // uint8_t and int8_t are usually aliases of character types, so this expects the digits of the
  // number rather than a character, e.g. -128 gives the four characters "-128".
  EXPECT_EQ(tk::DecimalText(static_cast<uint8_t>(255)), L"255");
  EXPECT_EQ(tk::DecimalText(static_cast<int8_t>(-128)), L"-128");
  EXPECT_EQ(tk::DecimalText(static_cast<uint16_t>(65535)), L"65535");
}

TEST(NumberTextTest, HexText8ReadsAsPrintf) {
  for (uint32_t value : {0U, 1U, 0xAU, 0x80004005U, 0x8007000EU, 0xFFFFFFFFU, 0x00ABCDEFU}) {
    wchar_t expected[16];
    // The format is "0x" followed by exactly eight uppercase hex digits, zero-padded, so 0xA
    // becomes 0x0000000A; the cast to unsigned long matches %lX.
    std::swprintf(expected, 16, L"0x%08lX", static_cast<unsigned long>(value));
    EXPECT_EQ(tk::HexText8(value), expected) << value;
  }
}

}  // namespace
