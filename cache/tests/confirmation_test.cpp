#include "cache/confirmation.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace cache {
namespace {

using namespace std::string_view_literals;

// Stands in for the platform's mapping: Latin capitals and the full-width
// capitals lowered, everything else kept.
std::wstring LowerLikePlatform(std::wstring_view text) {
  std::wstring lowered(text);
  for (wchar_t& c : lowered) {
    if ((c >= L'A' && c <= L'Z') || (c >= L'\xFF21' && c <= L'\xFF3A')) {
      c = static_cast<wchar_t>(c + 0x20);
    }
  }
  return lowered;
}

std::wstring KeepCase(std::wstring_view text) {
  return std::wstring(text);
}

std::wstring LowerToYes(std::wstring_view /*text*/) {
  return L"yes";
}

struct TextCase {
  std::wstring_view text;
  bool passes;
};

TEST(ConfirmationTest, OnlyTheThreeLettersInAnyCasePass) {
  const TextCase cases[] = {
      {L"YES", true},
      {L"yes", true},
      {L"Yes", true},
      {L"yEs", true},
      {L" yes", false},
      {L"yes ", false},
      {L"ye", false},
      {L"yess", false},
      {L"", false},
      {L"\xFF59\xFF45\xFF53", false},  // full-width ｙｅｓ
      {L"\xFF39\xFF25\xFF33", false},  // full-width ＹＥＳ
      {L"y\0s"sv, false},
      {L"no", false},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "length " << c.text.size());
    EXPECT_EQ(PassesConfirmation(c.text, LowerLikePlatform), c.passes);
    EXPECT_EQ(ButtonEnabledFor(c.text, LowerLikePlatform), c.passes);
  }
}

TEST(ConfirmationTest, ComparesTheLoweredText) {
  EXPECT_FALSE(PassesConfirmation(L"YES", KeepCase));
  EXPECT_TRUE(PassesConfirmation(L"yes", KeepCase));
  // Whatever the mapping makes of the text is what counts.
  EXPECT_TRUE(PassesConfirmation(L"abc", LowerToYes));
}

TEST(ConfirmationTest, ButtonNeedsALengthOfThreeUtf16Units) {
  // The mapping would accept anything: only the length decides here.
  EXPECT_FALSE(ButtonEnabledFor(L"ye", LowerToYes));
  EXPECT_FALSE(ButtonEnabledFor(L"yess", LowerToYes));
  EXPECT_FALSE(ButtonEnabledFor(L"", LowerToYes));
  EXPECT_TRUE(ButtonEnabledFor(L"abc", LowerToYes));
  // One character outside the basic plane takes two units.
  const std::wstring astral = sizeof(wchar_t) == 2 ? std::wstring(L"y\xD83D\xDE00")
                                                   : std::wstring(1, L'y') + wchar_t(0x1F600);
  EXPECT_EQ(Utf16Length(astral), 3U);
  EXPECT_TRUE(ButtonEnabledFor(astral, LowerToYes));
  EXPECT_FALSE(ButtonEnabledFor(astral + L"x", LowerToYes));
}

TEST(ConfirmationTest, DeletingALetterDisablesTheButtonAgain) {
  std::wstring text = L"YES";
  ASSERT_TRUE(ButtonEnabledFor(text, LowerLikePlatform));
  text.pop_back();
  EXPECT_FALSE(ButtonEnabledFor(text, LowerLikePlatform));
}

}  // namespace
}  // namespace cache
