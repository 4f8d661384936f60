/*
 * Drives CachePurge against MemoryUrlCache, one table case at a time. Each case checks the count,
 * the end status, the exact call log and the URLs left over. It also checks that every handle
 * opened was closed, in the same order, with no misuse noted. Further tests cover the record size
 * seen after each allocation, a second run over what stayed, and an allocation that throws
 * mid-run.
 */
#include "cache/purge.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cache/tests/memory_url_cache.h"

namespace cache {
namespace {

using test_support::MemoryUrlCache;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr uint32_t kErrorIoDevice = 1117;
constexpr uint32_t kErrorNotEnoughMemory = 8;

// count covers every entry visited, including cookies kept and deletions that failed. log is the
// cache's full call log, and remaining lists the URLs left in insertion order.
struct PurgeCase {
  const char* name;
  std::function<void(MemoryUrlCache&)> fill;
  int32_t count;
  uint32_t endStatus;
  std::vector<std::string> log;
  std::vector<std::string> remaining;
};

// Built once and shared, because std::function members make the table costly to rebuild.
const std::vector<PurgeCase>& PurgeCases() {
  static const std::vector<PurgeCase> cases = {
      {"empty cache: nothing opened, nothing closed",
       [](MemoryUrlCache&) {},
       0,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: error 259"},
       {}},
      {"normal entries: all deleted in one 4096-byte block",
       [](MemoryUrlCache& c) {
         c.AddNormal("http://a/");
         c.AddNormal("http://b/");
         c.AddNormal("http://c/");
       },
       3,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: http://a/", "Delete http://a/",
        "FindNext 4096: http://b/", "Delete http://b/", "FindNext 4096: http://c/",
        "Delete http://c/", "FindNext 4096: error 259", "FindClose"},
       {}},
      {"cookies only: counted, none deleted",
       [](MemoryUrlCache& c) {
         c.AddCookie("Cookie:u@a/");
         c.AddCookie("Cookie:u@b/");
       },
       2,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: Cookie:u@a/", "FindNext 4096: Cookie:u@b/",
        "FindNext 4096: error 259", "FindClose"},
       {"Cookie:u@a/", "Cookie:u@b/"}},
      {"cookies among normal entries stay",
       [](MemoryUrlCache& c) {
         c.AddNormal("http://a/");
         c.AddCookie("Cookie:u@a/");
         c.AddNormal("http://b/");
       },
       3,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: http://a/", "Delete http://a/",
        "FindNext 4096: Cookie:u@a/", "FindNext 4096: http://b/", "Delete http://b/",
        "FindNext 4096: error 259", "FindClose"},
       {"Cookie:u@a/"}},
      {"oversized first entry: FindFirst again with the reported size",
       [](MemoryUrlCache& c) {
         // 10000 exceeds the first 4096-byte block, so FindFirst reports 122 with 10000. The purge
         // then re-initialises a 10000-byte block and calls FindFirst again, and keeps that block
         // for every later FindNext.
         c.AddOversized("http://big/", 10000);
         c.AddNormal("http://a/");
       },
       2,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: error 122, needs 10000", "InitRecord 10000",
        "FindFirst 10000: http://big/", "Delete http://big/", "FindNext 10000: http://a/",
        "Delete http://a/", "FindNext 10000: error 259", "FindClose"},
       {}},
      {"oversized later entry: same entry again, larger block kept",
       [](MemoryUrlCache& c) {
         c.AddNormal("http://a/");
         // The same regrow happens on a FindNext. The block stays at 6000 afterwards rather than
         // returning to 4096.
         c.AddOversized("http://big/", 6000);
         c.AddNormal("http://b/");
       },
       3,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: http://a/", "Delete http://a/",
        "FindNext 4096: error 122, needs 6000", "InitRecord 6000", "FindNext 6000: http://big/",
        "Delete http://big/", "FindNext 6000: http://b/", "Delete http://b/",
        "FindNext 6000: error 259", "FindClose"},
       {}},
      {"growing entries: each regrow to exactly the reported size",
       [](MemoryUrlCache& c) {
         c.AddOversized("http://big1/", 6000);
         // Each regrow uses exactly the reported size: 4096 becomes 6000, then 9001. The 7000-byte
         // entry fits in 9001, so it causes no regrow or shrink.
         c.AddOversized("http://big2/", 9001);
         c.AddOversized("http://mid/", 7000);
       },
       3,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: error 122, needs 6000", "InitRecord 6000",
        "FindFirst 6000: http://big1/", "Delete http://big1/",
        "FindNext 6000: error 122, needs 9001", "InitRecord 9001", "FindNext 9001: http://big2/",
        "Delete http://big2/", "FindNext 9001: http://mid/", "Delete http://mid/",
        "FindNext 9001: error 259", "FindClose"},
       {}},
      {"error mid-way: stops at once, handle closed, rest untouched",
       [](MemoryUrlCache& c) {
         c.AddNormal("http://a/");
         c.AddNormal("http://b/");
         c.AddNormal("http://c/");
         c.AddNormal("http://d/");
         // FindFirst is call 1, so call 3 is the second FindNext. Two entries are deleted, the run
         // stops there and the open handle is closed.
         c.FailEnumerationCall(3, kErrorIoDevice);
       },
       2,
       kErrorIoDevice,
       {"InitRecord 4096", "FindFirst 4096: http://a/", "Delete http://a/",
        "FindNext 4096: http://b/", "Delete http://b/", "FindNext 4096: error 1117", "FindClose"},
       {"http://c/", "http://d/"}},
      {"error on the first call: no handle to close",
       [](MemoryUrlCache& c) {
         c.AddNormal("http://a/");
         // Call 1 is the first FindFirst. It fails, so no handle exists and no FindClose appears.
         c.FailEnumerationCall(1, kErrorNotEnoughMemory);
       },
       0,
       kErrorNotEnoughMemory,
       {"InitRecord 4096", "FindFirst 4096: error 8"},
       {"http://a/"}},
      {"error on FindFirst after a regrow: still no handle",
       [](MemoryUrlCache& c) {
         c.AddOversized("http://big/", 5000);
         // Call 2 is the FindFirst retried after the regrow to 5000. It still opens no handle.
         c.FailEnumerationCall(2, kErrorIoDevice);
       },
       0,
       kErrorIoDevice,
       {"InitRecord 4096", "FindFirst 4096: error 122, needs 5000", "InitRecord 5000",
        "FindFirst 5000: error 1117"},
       {"http://big/"}},
      {"failed deletions are counted and the run goes on",
       [](MemoryUrlCache& c) {
         // Failed deletions still count toward the total of 3 and do not end the run.
         c.AddUndeletable("http://busy1/");
         c.AddNormal("http://a/");
         c.AddUndeletable("http://busy2/");
       },
       3,
       kErrorNoMoreItems,
       {"InitRecord 4096", "FindFirst 4096: http://busy1/", "Delete http://busy1/: failed",
        "FindNext 4096: http://a/", "Delete http://a/", "FindNext 4096: http://busy2/",
        "Delete http://busy2/: failed", "FindNext 4096: error 259", "FindClose"},
       {"http://busy1/", "http://busy2/"}},
  };
  return cases;
}

TEST(CachePurgeTest, FollowsTheEnumerationProtocol) {
  for (const PurgeCase& c : PurgeCases()) {
    SCOPED_TRACE(c.name);
    MemoryUrlCache cache;
    c.fill(cache);

    const PurgeResult result = CachePurge(cache);

    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(result.endStatus, c.endStatus);
    EXPECT_EQ(result.Succeeded(), c.endStatus == kErrorNoMoreItems);
    EXPECT_THAT(cache.Log(), ElementsAreArray(c.log));
    EXPECT_THAT(cache.Urls(), ElementsAreArray(c.remaining));
    EXPECT_EQ(cache.OpenEnumerations(), 0U);
    // Equal vectors mean each opened handle was closed exactly once, and in the order it was
    // opened.
    EXPECT_EQ(cache.ClosedHandles(), cache.OpenedHandles());
    EXPECT_THAT(cache.Misuses(), IsEmpty());
  }
}

// The calls are FindFirst 4096, FindNext 4096 failing with 122, FindNext 6000 returning "big", and
// FindNext 6000 at the end. structSizeSeen shows the size InitRecord wrote before each call.
TEST(CachePurgeTest, EveryFreshBlockCarriesItsSizeInTheRecord) {
  MemoryUrlCache cache;
  cache.AddNormal("http://a/");
  cache.AddOversized("http://big/", 6000);

  CachePurge(cache);

  const auto& calls = cache.EnumerationCalls();
  ASSERT_EQ(calls.size(), 4U);
  // The calls right after an allocation: the first, and the retry after 122.
  EXPECT_EQ(calls[0].structSizeSeen, 4096U);
  EXPECT_EQ(calls[2].sizePassed, 6000U);
  EXPECT_EQ(calls[2].structSizeSeen, 6000U);
}

TEST(CachePurgeTest, SecondRunVisitsOnlyWhatStayed) {
  MemoryUrlCache cache;
  cache.AddNormal("http://a/");
  cache.AddCookie("Cookie:u@a/");
  cache.AddUndeletable("http://busy/");
  cache.AddOversized("http://big/", 8000);
  cache.AddCookie("Cookie:u@b/");
  // Five are visited: "a" and "big" are deleted, both cookies stay, and "busy" fails to delete.
  ASSERT_EQ(CachePurge(cache).count, 5);
  const auto firstRunDeletes = cache.DeleteCalls().size();

  const PurgeResult second = CachePurge(cache);

  // Only the two cookies and "busy" are left to visit. The cookies are never deleted, so "busy" is
  // the only delete attempt.
  EXPECT_EQ(second.count, 3);
  EXPECT_TRUE(second.Succeeded());
  const std::vector<std::string> secondRunDeletes(
      cache.DeleteCalls().begin() + static_cast<std::ptrdiff_t>(firstRunDeletes),
      cache.DeleteCalls().end());
  EXPECT_THAT(secondRunDeletes, ElementsAre("http://busy/"));
  EXPECT_THAT(cache.Urls(), ElementsAre("Cookie:u@a/", "http://busy/", "Cookie:u@b/"));
  EXPECT_EQ(cache.OpenEnumerations(), 0U);
}

TEST(CachePurgeTest, FailedAllocationRaisesAndClosesTheEnumeration) {
  MemoryUrlCache cache;
  cache.AddNormal("http://a/");
  cache.AddOversized("http://big/", 6000);
  cache.AddNormal("http://b/");
  // The regrow after "big" did not fit.
  cache.ThrowOnInitRecord(2);

  EXPECT_THROW(CachePurge(cache), std::bad_alloc);

  // The InitRecord throw comes after one FindFirst, and that handle is still closed. "a" was
  // deleted before the throw, so only "big" and "b" remain.
  ASSERT_EQ(cache.OpenedHandles().size(), 1U);
  EXPECT_EQ(cache.ClosedHandles(), cache.OpenedHandles());
  EXPECT_THAT(cache.Urls(), ElementsAre("http://big/", "http://b/"));
  EXPECT_THAT(cache.Misuses(), IsEmpty());
}

}  // namespace
}  // namespace cache
