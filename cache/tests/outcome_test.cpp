/*
 * Checks which result lines RunCleaning produces from the browser and Flash flags and the purge's
 * end status. It also checks the exact texts of the three line constants and that an exception
 * thrown by the purge reaches the caller.
 */
#include "cache/outcome.h"

#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace cache {
namespace {

struct OutcomeCase {
  bool browser;
  bool flash;
  uint32_t endStatus;
  int purges;
  std::vector<std::wstring> lines;
};

TEST(RunCleaningTest, LinesFollowTheTicksAndTheRunsEnd) {
  const std::wstring ok(kBrowserCleanedLine);
  const std::wstring failed(kBrowserCleanFailedLine);
  const std::wstring flash(kFlashCleanedLine);
  // The purge runs only when browser is set. Only kErrorNoMoreItems yields the success line, while
  // any other status yields the failure line. The Flash line always comes after the browser line.
  const OutcomeCase cases[] = {
      {false, false, kErrorNoMoreItems, 0, {}},  {false, true, kErrorNoMoreItems, 0, {flash}},
      {true, false, kErrorNoMoreItems, 1, {ok}}, {true, true, kErrorNoMoreItems, 1, {ok, flash}},
      {true, true, 1117, 1, {failed, flash}},    {true, false, 5, 1, {failed}},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "browser " << c.browser << " flash " << c.flash << " end " << c.endStatus);
    int purges = 0;
    const auto lines = RunCleaning(c.browser, c.flash, [&] {
      ++purges;
      // The count is fixed at 4, so the lines can depend only on the end status.
      return PurgeResult{4, c.endStatus};
    });
    EXPECT_EQ(purges, c.purges);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(RunCleaningTest, TextsAreTheDialogsOwn) {
  // Compares the exact wide-character text, code unit by code unit.
  EXPECT_EQ(kBrowserCleanedLine, L"\x6D4F\x89C8\x5668\x7F13\x5B58\x6E05\x7406\x6210\x529F\xFF01");
  EXPECT_EQ(kBrowserCleanFailedLine,
            L"\x6D4F\x89C8\x5668\x7F13\x5B58\x6E05\x7406\x5931\x8D25\xFF01");
  EXPECT_EQ(kFlashCleanedLine, L"Flash\x7F13\x5B58\x6E05\x7406\x6210\x529F\xFF01");
}

TEST(RunCleaningTest, OutOfMemoryInThePurgeReachesTheCaller) {
  EXPECT_THROW(RunCleaning(true, true, []() -> PurgeResult { throw std::bad_alloc(); }),
               std::bad_alloc);
}

}  // namespace
}  // namespace cache
