// The program's URL-cache purge over WinINet's real cache, filled with N
// entries, against a bare enumerate-and-delete loop over a cache filled the
// same way. The cache is refilled (untimed) before every run; rounds alternate
// which of the two goes first.
//
//   purge_bench [--entries N] [--rounds N]   prints the figure as a JSON line

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/alternating.h"
#include "bench/common/count_options.h"
#include "bench/common/guarded_main.h"
#include "browser/wininet_url_cache.h"
#include "cache/purge.h"
#include "tests/support/url_cache_entries.h"

namespace {

struct EnumerationCloser {
  void operator()(HANDLE handle) const { FindCloseUrlCache(handle); }
};
using EnumerationOwner = std::unique_ptr<void, EnumerationCloser>;

std::runtime_error Failed(const char* what) {
  return std::runtime_error(std::string(what) + " failed, error " + std::to_string(GetLastError()));
}

// One entry as a page load leaves it: a small body file and its headers.
void CommitEntry(const std::string& url) {
  support::CommitUrlCacheEntry(url, "htm", "<html><body>quorvale</body></html>",
                               "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n");
}

void Fill(int entries) {
  for (int i = 0; i < entries; ++i) {
    CommitEntry("http://qv-bench.invalid/page/" + std::to_string(i) + ".html");
  }
}

// Entries the cache holds now, cookies included.
int CountEntries() {
  std::vector<std::byte> buffer(4096);
  auto* record = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  DWORD size = static_cast<DWORD>(buffer.size());
  EnumerationOwner enumeration(FindFirstUrlCacheEntryA(nullptr, record, &size));
  if (enumeration == nullptr) {
    if (GetLastError() == ERROR_NO_MORE_ITEMS) return 0;
    throw Failed("FindFirstUrlCacheEntry");
  }
  int count = 1;
  for (;;) {
    size = static_cast<DWORD>(buffer.size());
    if (!FindNextUrlCacheEntryA(enumeration.get(), record, &size)) {
      if (GetLastError() == ERROR_NO_MORE_ITEMS) return count;
      throw Failed("FindNextUrlCacheEntry");
    }
    ++count;
  }
}

// The floor: one enumeration into a buffer large enough for any record
// here, deleting every entry but the cookies.
void BareLoop() {
  std::vector<std::byte> buffer(size_t{64} * 1024);
  auto* record = reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
  DWORD size = static_cast<DWORD>(buffer.size());
  EnumerationOwner enumeration(FindFirstUrlCacheEntryA(nullptr, record, &size));
  if (enumeration == nullptr) return;
  do {
    if ((record->CacheEntryType & COOKIE_CACHE_ENTRY) == 0) {
      DeleteUrlCacheEntryA(record->lpszSourceUrlName);
    }
    size = static_cast<DWORD>(buffer.size());
  } while (FindNextUrlCacheEntryA(enumeration.get(), record, &size));
}

void ProgramPurge() {
  cache::WinInetUrlCache urlCache;
  const cache::PurgeResult result = cache::CachePurge(urlCache);
  if (!result.Succeeded()) throw std::runtime_error("the purge ended early");
}

int Run(int argc, char** argv) {
  int entries = 10000;
  int rounds = 7;
  bench::ReadCounts(argc, argv, 1, {{"--entries", &entries}, {"--rounds", &rounds}});

  // Whatever the prefix held before goes first, so that both start alike.
  BareLoop();
  const int left = CountEntries();

  using Clock = std::chrono::steady_clock;
  const std::vector<std::pair<const char*, void (*)()>> rivals = {{"program", ProgramPurge},
                                                                  {"bare", BareLoop}};
  std::vector<std::vector<double>> times(rounds, std::vector<double>(rivals.size()));
  double fillSeconds = 0;
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < rivals.size(); ++k) {
      const size_t i = (k + size_t(r)) % rivals.size();
      const auto fillStart = Clock::now();
      Fill(entries);
      fillSeconds += std::chrono::duration<double>(Clock::now() - fillStart).count();
      if (CountEntries() != left + entries) throw std::runtime_error("the cache was not filled");
      const auto start = Clock::now();
      rivals[i].second();
      times[r][i] = std::chrono::duration<double>(Clock::now() - start).count();
      if (CountEntries() != left) {
        throw std::runtime_error(std::string(rivals[i].first) + " left entries in the cache");
      }
    }
  }
  char extra[128];
  std::snprintf(extra, sizeof extra, "\"entries\": %d, \"mean_fill_seconds\": %.3f", entries,
                fillSeconds / (2.0 * rounds));
  bench::PrintRatioFigure("purge", times, 0, 1, 1, "<=", "1.05", extra);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunGuarded("purge_bench", &Run, argc, argv);
}
