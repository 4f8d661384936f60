// The purge on WinINet's real URL cache. The test program shares the test
// session's prefix, so it works on whatever that cache holds besides its own
// entries, and leaves the cache purged.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser/wininet_url_cache.h"
#include "cache/confirmation.h"
#include "cache/purge.h"
#include "tests/support/url_cache_entries.h"

namespace cache {
namespace {

using support::InUrlCache;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every entry URL and cookie the tests create is built on this prefix, so the checks can tell
// their own entries apart from whatever else the shared cache already holds.
constexpr char kSite[] = "http://qv-purge.invalid/";
// Cookie entries are matched only by a substring of their URL, so the host is kept here without
// the scheme or the trailing slash.
constexpr char kCookieHost[] = "qv-purge.invalid";

// This deleter lets a unique_ptr own an enumeration handle, so ListCache closes it on every return
// path. unique_ptr calls it only for a non-null handle, so a failed FindFirstUrlCacheEntryA is
// never closed.
struct EnumerationCloser {
  void operator()(HANDLE handle) const { FindCloseUrlCache(handle); }
};
using EnumerationOwner = std::unique_ptr<void, EnumerationCloser>;

// Holds a copy of the URL and type, because the record buffer is overwritten by the next fetch.
struct SeenEntry {
  std::string url;
  DWORD type;
};

// Everything the cache holds now, read independently of the purge.
std::vector<SeenEntry> ListCache() {
  // The buffer starts at 4096 bytes and only grows, to the size WinINet reports when a record does
  // not fit.
  std::vector<SeenEntry> entries;
  std::vector<std::byte> buffer(4096);
  // The lambda reads buffer.data() again on every use because resize may move the storage, and a
  // pointer cached once would dangle after the buffer grows.
  const auto record = [&] { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data()); };
  DWORD size = static_cast<DWORD>(buffer.size());
  EnumerationOwner enumeration(FindFirstUrlCacheEntryA(nullptr, record(), &size));
  // A null handle with ERROR_INSUFFICIENT_BUFFER means size now holds the first record's full
  // size, so the buffer grows and the call is retried.
  while (enumeration == nullptr && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    buffer.resize(size);
    enumeration.reset(FindFirstUrlCacheEntryA(nullptr, record(), &size));
  }
  // An empty cache makes FindFirst fail with ERROR_NO_MORE_ITEMS and returns an empty list. Any
  // other error is flagged by the expectation.
  if (enumeration == nullptr) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
    return entries;
  }
  for (;;) {
    entries.push_back(SeenEntry{record()->lpszSourceUrlName, record()->CacheEntryType});
    // Each call overwrites size, so it is reset to the buffer's capacity before every fetch.
    size = static_cast<DWORD>(buffer.size());
    // When a record does not fit, the buffer grows and the same entry is fetched again.
    // ERROR_NO_MORE_ITEMS ends the listing normally.
    while (FindNextUrlCacheEntryA(enumeration.get(), record(), &size) == FALSE) {
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
        return entries;
      }
      buffer.resize(size);
    }
  }
}

// Keeps the enumeration order. With cookies true it keeps the entries whose type has the cookie
// bit set, and with false it keeps all the others. The tests compare cookie lists with EXPECT_EQ,
// so the order matters.
std::vector<std::string> UrlsOf(const std::vector<SeenEntry>& entries, bool cookies) {
  std::vector<std::string> urls;
  for (const SeenEntry& entry : entries) {
    if (((entry.type & COOKIE_CACHE_ENTRY) != 0) == cookies) {
      urls.push_back(entry.url);
    }
  }
  return urls;
}

// The header text is stored with the entry, so its length drives the size of the entry's record.
void CommitEntry(const std::string& url, std::string header) {
  support::CommitUrlCacheEntry(url, "txt", "quorvale", std::move(header));
}

// A null buffer with size 0 must fail with ERROR_INSUFFICIENT_BUFFER. That failure leaves in size
// the record's full size, the value later looked for among the sizes the purge passed.
DWORD RecordSizeOf(const std::string& url) {
  DWORD size = 0;
  EXPECT_FALSE(GetUrlCacheEntryInfoA(url.c_str(), nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  return size;
}

// The real cache, with the sizes passed and the handles opened and closed
// written down.
class RecordingCache final : public UrlCache {
 public:
  // The size is recorded before the call, so sizesPassed holds the buffer sizes the purge offered,
  // not the sizes WinINet reported back. Only non-null handles count as opened, so an enumeration
  // that never started leaves opened empty.
  Handle FindFirst(std::byte* buffer, uint32_t& size) override {
    sizesPassed.push_back(size);
    Handle handle = real_.FindFirst(buffer, size);
    if (handle != nullptr) {
      opened.push_back(handle);
    }
    return handle;
  }
  bool FindNext(Handle enumeration, std::byte* buffer, uint32_t& size) override {
    sizesPassed.push_back(size);
    return real_.FindNext(enumeration, buffer, size);
  }
  // Every URL the purge tries is recorded, whether or not the real delete succeeds, so the tests
  // can check that no cookie URL was ever passed.
  bool Delete(const char* url) override {
    deleted.emplace_back(url);
    return real_.Delete(url);
  }
  void FindClose(Handle enumeration) override {
    closed.push_back(enumeration);
    real_.FindClose(enumeration);
  }
  uint32_t LastError() const override { return real_.LastError(); }
  void InitRecord(std::byte* buffer, uint32_t size) override { real_.InitRecord(buffer, size); }
  const char* EntryUrl(const std::byte* buffer) const override { return real_.EntryUrl(buffer); }
  uint32_t EntryType(const std::byte* buffer) const override { return real_.EntryType(buffer); }

  std::vector<uint32_t> sizesPassed;
  std::vector<std::string> deleted;
  std::vector<Handle> opened;
  std::vector<Handle> closed;

 private:
  WinInetUrlCache real_;
};

TEST(WinInetPurgeTest, DeletesEveryEntryButTheCookies) {
  std::vector<std::string> normal;
  for (int i = 0; i < 5; ++i) {
    normal.push_back(std::string(kSite) + "page" + std::to_string(i) + ".html");
    CommitEntry(normal.back(), "");
  }
  // Header text large enough that the entry's record outgrows 4096 bytes.
  const std::string large = std::string(kSite) + "large.html";
  // 6000 filler characters push this record past 4096 bytes, so the purge must grow its first
  // 4096-byte block at least once.
  CommitEntry(large, "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(6000, 'q') + "\r\n\r\n");
  normal.push_back(large);
  const DWORD largeRecord = RecordSizeOf(large);
  ASSERT_THAT(largeRecord, Gt(4096U));
  // An expiry date makes the cookie persistent, so it becomes a cache entry.
  ASSERT_TRUE(
      InternetSetCookieA(kSite, "qvsession", "opaque; expires=Fri, 01-Jan-2049 00:00:00 GMT"));

  // The listing includes entries this test did not create. The count is compared with all of them,
  // cookies included, so every visited entry counts, whether it is deleted or skipped.
  const auto before = ListCache();
  for (const std::string& url : normal) {
    ASSERT_THAT(UrlsOf(before, false), Contains(url));
  }
  const auto cookiesBefore = UrlsOf(before, true);
  ASSERT_THAT(cookiesBefore, Contains(HasSubstr(kCookieHost)));

  RecordingCache cache;
  const PurgeResult result = CachePurge(cache);

  EXPECT_TRUE(result.Succeeded()) << "ended with " << result.endStatus;
  EXPECT_EQ(result.count, static_cast<int32_t>(before.size()));
  for (const std::string& url : normal) {
    EXPECT_FALSE(InUrlCache(url)) << url;
  }
  const auto after = ListCache();
  EXPECT_THAT(UrlsOf(after, false), IsEmpty());
  // The cookie entries must survive with the same URLs and in the same order.
  EXPECT_EQ(UrlsOf(after, true), cookiesBefore);
  for (const std::string& cookie : cookiesBefore) {
    EXPECT_THAT(cache.deleted, ::testing::Not(Contains(cookie)));
  }
  // The cookie must still be readable by name through WinINet, not just be present as an entry.
  char cookie[256] = {};
  DWORD cookieSize = sizeof cookie;
  EXPECT_TRUE(InternetGetCookieA(kSite, nullptr, cookie, &cookieSize));
  EXPECT_THAT(cookie, HasSubstr("qvsession=opaque"));

  // The block grew once, to the size WinINet asked for, and never shrank.
  EXPECT_EQ(cache.sizesPassed.front(), 4096U);
  EXPECT_THAT(cache.sizesPassed, Contains(largeRecord));
  // A sorted list of sizes shows that the block was never handed back smaller, for example 4096
  // first and then largeRecord from then on.
  EXPECT_TRUE(std::is_sorted(cache.sizesPassed.begin(), cache.sizesPassed.end()));
  // Exactly one enumeration is opened, and that same handle is closed.
  ASSERT_EQ(cache.opened.size(), 1U);
  EXPECT_EQ(cache.closed, cache.opened);
}

TEST(WinInetPurgeTest, AnEntryLargerThanAMegabyteIsDeletedWithTheRest) {
  constexpr DWORD kMegabyte = 1024 * 1024;
  std::vector<std::string> normal;
  for (int i = 0; i < 3; ++i) {
    normal.push_back(std::string(kSite) + "small" + std::to_string(i) + ".html");
    CommitEntry(normal.back(), "");
  }
  // Header text that makes the entry's record larger than a megabyte.
  const std::string huge = std::string(kSite) + "huge.html";
  // The filler is 1024*1024 + 512*1024 = 1572864 characters, so the record needs more than a
  // megabyte. The purge therefore has to grow its block that far and cannot stop at a lower cap.
  CommitEntry(huge, "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(kMegabyte + kMegabyte / 2, 'h') +
                        "\r\n\r\n");
  normal.push_back(huge);
  const DWORD hugeRecord = RecordSizeOf(huge);
  ASSERT_THAT(hugeRecord, Gt(kMegabyte));
  const auto before = ListCache();
  for (const std::string& url : normal) {
    ASSERT_THAT(UrlsOf(before, false), Contains(url));
  }
  const auto cookiesBefore = UrlsOf(before, true);

  RecordingCache cache;
  const PurgeResult result = CachePurge(cache);

  EXPECT_TRUE(result.Succeeded()) << "ended with " << result.endStatus;
  EXPECT_EQ(result.count, static_cast<int32_t>(before.size()));
  EXPECT_THAT(cache.deleted, Contains(huge));
  for (const std::string& url : normal) {
    EXPECT_FALSE(InUrlCache(url)) << url;
  }
  const auto after = ListCache();
  EXPECT_THAT(UrlsOf(after, false), IsEmpty());
  EXPECT_EQ(UrlsOf(after, true), cookiesBefore);
  // The block grew to the size the huge entry needs, and never shrank.
  EXPECT_THAT(cache.sizesPassed, Contains(hugeRecord));
  EXPECT_TRUE(std::is_sorted(cache.sizesPassed.begin(), cache.sizesPassed.end()));
  ASSERT_EQ(cache.opened.size(), 1U);
  EXPECT_EQ(cache.closed, cache.opened);
}

// The first purge, through the plain cache, leaves only cookies. The second run must visit each of
// those, count them, and delete none.
TEST(WinInetPurgeTest, SecondRunVisitsOnlyTheCookies) {
  CommitEntry(std::string(kSite) + "again.html", "");
  ASSERT_TRUE(InternetSetCookieA(kSite, "qvagain", "1; expires=Fri, 01-Jan-2049 00:00:00 GMT"));
  WinInetUrlCache cache;
  ASSERT_TRUE(CachePurge(cache).Succeeded());
  const auto cookies = UrlsOf(ListCache(), true);
  ASSERT_THAT(cookies, ::testing::Not(IsEmpty()));

  RecordingCache second;
  const PurgeResult result = CachePurge(second);

  EXPECT_TRUE(result.Succeeded());
  EXPECT_EQ(result.count, static_cast<int32_t>(cookies.size()));
  EXPECT_THAT(second.deleted, IsEmpty());
}

// Every entry is deleted directly here, cookies included, so the purge meets a truly empty cache.
TEST(WinInetPurgeTest, EmptyCacheEndsAtOnceWithoutAHandle) {
  for (const SeenEntry& entry : ListCache()) {
    DeleteUrlCacheEntryA(entry.url.c_str());
  }
  ASSERT_THAT(ListCache(), IsEmpty());

  RecordingCache cache;
  const PurgeResult result = CachePurge(cache);

  EXPECT_EQ(result.count, 0);
  EXPECT_EQ(result.endStatus, kErrorNoMoreItems);
  // A single FindFirst with the initial 4096 bytes fails with ERROR_NO_MORE_ITEMS. No handle is
  // opened, so nothing is closed.
  EXPECT_THAT(cache.sizesPassed, ElementsAre(4096U));
  EXPECT_THAT(cache.opened, IsEmpty());
  EXPECT_THAT(cache.closed, IsEmpty());
}

// Only the exact three letters are accepted, in any mix of case. Padding, a shorter or longer
// word, empty text and the two non-ASCII texts are refused both by the button check and by the
// confirmation itself.
TEST(WinInetConfirmationTest, CharLowerBuffAcceptsOnlyYesInAnyCase) {
  for (const std::wstring_view text : {L"YES", L"yes", L"Yes", L"yeS"}) {
    EXPECT_TRUE(ButtonEnabledFor(text, LowerWithCharLowerBuff)) << text.size();
    EXPECT_TRUE(PassesConfirmation(text, LowerWithCharLowerBuff));
  }
  for (const std::wstring_view text :
       {L" yes", L"yes ", L"ye", L"yess", L"", L"\xFF59\xFF45\xFF53", L"\xFF39\xFF25\xFF33"}) {
    EXPECT_FALSE(ButtonEnabledFor(text, LowerWithCharLowerBuff)) << text.size();
    EXPECT_FALSE(PassesConfirmation(text, LowerWithCharLowerBuff));
  }
}

}  // namespace
}  // namespace cache
