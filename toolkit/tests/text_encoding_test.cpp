// Wide text as UTF-8, the bytes written out by hand.

#include "toolkit/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tk {
namespace {

// One row of the table: name becomes the test's suffix, wide is the input, and utf8 holds the
// bytes Utf8FromWide must give for it.
struct EncodingCase {
  const char* name;
  std::wstring wide;
  std::string utf8;
};

class Utf8FromWideTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(Utf8FromWideTest, GivesTheBytes) {
  EXPECT_EQ(Utf8FromWide(GetParam().wide), GetParam().utf8);
}

// The name generator uses each case's name, so names must be unique and hold only letters, digits
// and underscores. In LoneHighSurrogate the bytes and the "a" are split into two literals because
// a hex escape takes every hex digit that follows, and a is one. The case shows the a after a lone
// high surrogate is kept and not swallowed.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8FromWideTest,
    testing::Values(EncodingCase{"Empty", L"", ""},
                    EncodingCase{"Ascii", L"Out of memory.", "Out of memory."},
                    EncodingCase{"TwoBytes", L"\u00E9", "\xC3\xA9"},
                    // 清理缓存, the dialog's caption.
                    EncodingCase{"Chinese", L"\u6E05\u7406\u7F13\u5B58",
                                 "\xE6\xB8\x85\xE7\x90\x86\xE7\xBC\x93\xE5\xAD\x98"},
                    EncodingCase{"LastOfThePlane", L"\uFFFD", "\xEF\xBF\xBD"},
                    // U+1F3AE, written as one wchar_t or as a surrogate pair as the
                    // platform's wchar_t holds it.
                    EncodingCase{"BeyondThePlane",
                                 std::wstring(1, static_cast<wchar_t>(0xD83C)) +
                                     std::wstring(1, static_cast<wchar_t>(0xDFAE)),
                                 "\xF0\x9F\x8E\xAE"},
                    EncodingCase{"LoneHighSurrogate",
                                 std::wstring(1, static_cast<wchar_t>(0xD83C)) + L"a",
                                 "\xEF\xBF\xBD"
                                 "a"},
                    EncodingCase{"LoneLowSurrogate", std::wstring(1, static_cast<wchar_t>(0xDFAE)),
                                 "\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// A 32-bit wchar_t holds a code point whole. 0x110000 is one past U+10FFFF, so it must come out as
// U+FFFD.
TEST(Utf8FromWideTest, AWholeCodePointInOneWideCharacter) {
  if constexpr (sizeof(wchar_t) == 4) {
    EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0x1F3AE))), "\xF0\x9F\x8E\xAE");
    EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xEF\xBF\xBD");
  } else {
    // With a 16-bit wchar_t the cast would cut 0x1F3AE to 0xF3AE, so the case cannot be written
    // there.
    GTEST_SKIP() << "wchar_t holds UTF-16 here";
  }
}

}  // namespace
}  // namespace tk
