// Start-up of a build that asks for document mode 11001 where the current
// user's FEATURE_BROWSER_EMULATION key refuses writing: start-up goes on as
// usual and shows the player nothing; the debugger output gets one line
// naming the mode, the value and the error.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/tests/form_test_support.h"
#include "browser/tests/emulation_test_support.h"
#include "cache/clean_cache_form.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"
#include "toolkit/application.h"
#include "toolkit/tests/debug_output_capture.h"

namespace {

const std::wstring kOwnName = L"" QV_OWN_FILE_NAME;

TEST(RefusedDocumentModeStartup, GoesOnAsUsualAndShowsNothing) {
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form3, nullptr);
  ASSERT_NE(Form2, nullptr);
  EXPECT_EQ(tk::Application->MainForm(), Form1);
  EXPECT_NE(IsWindowVisible(Form1->Handle()), FALSE);
  EXPECT_TRUE(Form3->HandleAllocated());
  EXPECT_TRUE(Form2->HandleAllocated());
  EXPECT_EQ(tk::Application->OnMessage.Receiver(), Form2);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(RefusedDocumentModeStartup, TheValueWasNotWritten) {
  EXPECT_FALSE(browser::test_support::ReadValue(HKEY_CURRENT_USER, kOwnName));
}

TEST(RefusedDocumentModeStartup, OneDebuggerLineNamesModeValueAndError) {
  const auto lines = tk::test_support::DebugOutputCapture::Mentioning(kOwnName);
  ASSERT_EQ(lines.size(), 1U) << "debugger output: "
                              << tk::test_support::DebugOutputCapture::Texts().size() << " texts";
  const std::wstring& line = lines.front();
  EXPECT_EQ(std::count(line.begin(), line.end(), L'\n'), 1);
  EXPECT_EQ(line.back(), L'\n');
  const auto numbers = tk::test_support::NumbersIn(line);
  auto has = [&numbers](const std::wstring& n) {
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
  };
  EXPECT_TRUE(has(L"11001")) << line;
  // A key whose access list refuses writing answers ERROR_ACCESS_DENIED.
  EXPECT_TRUE(has(std::to_wstring(ERROR_ACCESS_DENIED)));
}

}  // namespace

int main(int argc, char** argv) {
  browser::test_support::DeleteValue(HKEY_CURRENT_USER, kOwnName);
  // Wine keeps the access lists of registry keys and enforces them, so the
  // key can be made to refuse writing for real.
  browser::test_support::WriteLock lock(HKEY_CURRENT_USER);
  if (!lock.Applied() || !browser::test_support::WritingIsRefused(HKEY_CURRENT_USER) ||
      browser::test_support::ReadValue(HKEY_CURRENT_USER, kOwnName)) {
    std::fputs("cannot make FEATURE_BROWSER_EMULATION refuse writing\n", stderr);
    return 1;
  }
  tk::test_support::DebugOutputCapture debugOutput;
  return app::test_support::RunFormTests(argc, argv);
}
