/*
 * Checks that ToNarrow and FromNarrow convert both ways between wide text and UTF-8 on Linux. The
 * cases cover characters beyond the basic plane, an embedded NUL and empty text. A further test
 * checks that bytes which are not UTF-8 become U+FFFD.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/narrow_text.h"

namespace browser {
namespace {

using namespace std::string_literals;

TEST(NarrowTextOnLinux, IsUtf8BothWays) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string narrow;
  };
  // The s literals keep the NUL inside the strings; a plain literal would end at it.
  const Case cases[] = {
      {"ASCII", L"xlient://loadgame|http://h/g", "xlient://loadgame|http://h/g"},
      {"Chinese title", L"Quorvale - 第2区",
       "Quorvale - \xE7\xAC\xAC"
       "2\xE5\x8C\xBA"},
      {"beyond the basic plane", L"\U0001F3AE", "\xF0\x9F\x8E\xAE"},
      {"a NUL inside", L"a\0b"s, "a\0b"s},
      {"empty", L"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToNarrow(c.wide), c.narrow);
    EXPECT_EQ(FromNarrow(c.narrow), c.wide);
  }
}

TEST(NarrowTextOnLinux, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  EXPECT_EQ(FromNarrow("a\xFF"
                       "b"),
            L"a\uFFFDb");
  // A sequence cut short is not half a character.
  const std::wstring cut = FromNarrow("x\xE7\xAC");
  // A cut-short sequence may give one or more replacement characters, so the test checks only that
  // nothing but replacements follows the x.
  ASSERT_GT(cut.size(), 1U);
  EXPECT_EQ(cut.front(), L'x');
  EXPECT_EQ(cut.find_first_not_of(L'\uFFFD', 1), std::wstring::npos);
}

}  // namespace
}  // namespace browser
