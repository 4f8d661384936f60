/*
 * Tests the two helpers from emulation_rules. ExecutableFileName must return what follows the last
 * backslash or slash of a module path. EmulationFailureText must give one newline-terminated line
 * naming the executable and holding the mode and error numbers. The number checks go through
 * Numbers, so a number counts only as a whole run of digits, never as part of a longer one.
 */
#include "browser/emulation_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace {

using browser::EmulationFailureText;
using browser::ExecutableFileName;

TEST(ExecutableFileName, IsTheLastComponentOfTheModulePath) {
  EXPECT_EQ(ExecutableFileName(L"C:\\Program Files\\Quorvale\\Quorvale.exe"), L"Quorvale.exe");
  // Neither the extended-length prefix nor a dotted directory name may change the split.
  EXPECT_EQ(ExecutableFileName(L"\\\\?\\C:\\Games\\v1.2\\Quorvale.exe"), L"Quorvale.exe");
  EXPECT_EQ(ExecutableFileName(L"\\\\server\\share\\QvChannel9.exe"), L"QvChannel9.exe");
  // Windows takes either separator.
  EXPECT_EQ(ExecutableFileName(L"C:/Games/Quorvale.exe"), L"Quorvale.exe");
  EXPECT_EQ(ExecutableFileName(L"C:\\Games/x\\Quorvale.exe"), L"Quorvale.exe");
  EXPECT_EQ(ExecutableFileName(L"Quorvale.exe"), L"Quorvale.exe");
}

// The decimal numbers that stand on their own in a text.
std::vector<std::wstring> Numbers(const std::wstring& text) {
  std::vector<std::wstring> numbers;
  std::wstring current;
  // The appended space ends a run of digits at the very end of the text, so a trailing "5" is
  // still collected.
  for (wchar_t c : text + L' ') {
    if (std::iswdigit(c) != 0) {
      current += c;
    } else if (!current.empty()) {
      numbers.push_back(current);
      current.clear();
    }
  }
  return numbers;
}

bool Has(const std::vector<std::wstring>& numbers, const std::wstring& number) {
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

TEST(EmulationFailureText, IsOneLineNamingModeValueAndError) {
  const std::wstring text = EmulationFailureText(11001, L"Quorvale.exe", 5);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), L'\n');
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 1);
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\r'), 0);
  EXPECT_NE(text.find(L"Quorvale.exe"), std::wstring::npos);
  const auto numbers = Numbers(text);
  EXPECT_TRUE(Has(numbers, L"11001")) << text;
  EXPECT_TRUE(Has(numbers, L"5")) << text;
}

TEST(EmulationFailureText, CarriesTheValuesItIsGiven) {
  const std::wstring text = EmulationFailureText(7000, L"QvChannel9.exe", 1234);
  EXPECT_NE(text.find(L"QvChannel9.exe"), std::wstring::npos);
  const auto numbers = Numbers(text);
  EXPECT_TRUE(Has(numbers, L"7000")) << text;
  EXPECT_TRUE(Has(numbers, L"1234")) << text;
  // With other arguments the first test's numbers must vanish, showing that the text is built from
  // what it is given.
  EXPECT_FALSE(Has(numbers, L"11001")) << text;
  EXPECT_FALSE(Has(numbers, L"5")) << text;
}

TEST(EmulationFailureText, ShowsLargeCodesWhole) {
  // Registry calls return Win32 codes, but nothing stops a large one.
  const auto numbers = Numbers(EmulationFailureText(11001, L"Quorvale.exe", 4294967295U));
  EXPECT_TRUE(Has(numbers, L"4294967295"));
}

}  // namespace
