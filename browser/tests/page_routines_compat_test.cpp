/*
 * Checks that IsStandardsCompatMode accepts only the text CSS1Compat, comparing ASCII letters
 * without regard to case. Near misses are rejected: extra spaces, a dropped or changed character,
 * a trailing null, a full-width letter, or a control character that matches '1' only by its low
 * bits.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "browser/compat_mode.h"

namespace {

struct ModeCase {
  std::wstring_view mode;
  bool standards;
};

class CompatModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CompatModeTest, OnlyCss1CompatInAnyLetterCaseIsStandards) {
  EXPECT_EQ(browser::IsStandardsCompatMode(GetParam().mode), GetParam().standards);
}

using namespace std::string_view_literals;

// The sv literals keep their full length, so L"CSS1Compa\0"sv is ten characters ending in a null.
// The last case is split into two literals so the hex escape ends after \x11 instead of taking in
// the C that follows.
INSTANTIATE_TEST_SUITE_P(
    Modes, CompatModeTest,
    ::testing::Values(ModeCase{L"CSS1Compat"sv, true}, ModeCase{L"css1compat"sv, true},
                      ModeCase{L"CSS1COMPAT"sv, true}, ModeCase{L"cSs1CoMpAt"sv, true},
                      ModeCase{L"BackCompat"sv, false}, ModeCase{L""sv, false},
                      ModeCase{L"CSS1Compat "sv, false}, ModeCase{L" CSS1Compat"sv, false},
                      ModeCase{L"CSS1Compa"sv, false}, ModeCase{L"CSS1Compa\0"sv, false},
                      ModeCase{L"CSS2Compat"sv, false},
                      // Only ASCII letters fold: a full-width C is another character.
                      ModeCase{L"\xFF23SS1Compat"sv, false},
                      // Folding by the 0x20 bit alone would take U+0011 for '1'.
                      ModeCase{L"CSS\x11"
                               L"Compat"sv,
                               false}));

}  // namespace
