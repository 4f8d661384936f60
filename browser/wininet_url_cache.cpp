/*
 * Implements the UrlCache interface over WinINet's ANSI cache calls, so that the shared purge loop
 * can walk and empty the current user's URL cache. Each call passes the caller's size in and out
 * through a DWORD. On failure it keeps GetLastError in lastError_, which the purge reads to tell a
 * buffer that is too small from the end of the entries. The caller's byte block is read as an
 * INTERNET_CACHE_ENTRY_INFOA record, and InitRecord must stamp its size before each fetch.
 */
#include "browser/wininet_url_cache.h"

#include <windows.h>
#include <wininet.h>

#include "cache/purge.h"
#include "cache/url_cache_purge.h"

namespace cache {
namespace {

// The purge code compares against its own constants, and these checks hold them equal to WinINet's
// values at compile time.
static_assert(COOKIE_CACHE_ENTRY == kCookieCacheEntry);
static_assert(ERROR_INSUFFICIENT_BUFFER == kErrorInsufficientBuffer);
static_assert(ERROR_NO_MORE_ITEMS == kErrorNoMoreItems);
// The purge's first block must at least hold the fixed record header.
static_assert(sizeof(INTERNET_CACHE_ENTRY_INFOA) <= kInitialEntryBufferSize);

INTERNET_CACHE_ENTRY_INFOA* AsRecord(std::byte* buffer) {
  return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer);
}

const INTERNET_CACHE_ENTRY_INFOA* AsRecord(const std::byte* buffer) {
  return reinterpret_cast<const INTERNET_CACHE_ENTRY_INFOA*>(buffer);
}

}  // namespace

UrlCache::Handle WinInetUrlCache::FindFirst(std::byte* buffer, uint32_t& size) {
  DWORD ioSize = size;
  HANDLE enumeration = FindFirstUrlCacheEntryA(nullptr, AsRecord(buffer), &ioSize);
  if (enumeration == nullptr) {
    lastError_ = GetLastError();
  }
  // The size goes back even on failure, because on ERROR_INSUFFICIENT_BUFFER it carries the size
  // the entry needs, which the purge allocates next.
  size = ioSize;
  return enumeration;
}

bool WinInetUrlCache::FindNext(Handle enumeration, std::byte* buffer, uint32_t& size) {
  DWORD ioSize = size;
  const bool fetched = FindNextUrlCacheEntryA(enumeration, AsRecord(buffer), &ioSize) != FALSE;
  if (!fetched) {
    lastError_ = GetLastError();
  }
  size = ioSize;
  return fetched;
}

bool WinInetUrlCache::Delete(const char* url) {
  if (DeleteUrlCacheEntryA(url) != FALSE) {
    return true;
  }
  lastError_ = GetLastError();
  return false;
}

void WinInetUrlCache::FindClose(Handle enumeration) {
  FindCloseUrlCache(enumeration);
}

void WinInetUrlCache::InitRecord(std::byte* buffer, uint32_t size) {
  AsRecord(buffer)->dwStructSize = size;
}

const char* WinInetUrlCache::EntryUrl(const std::byte* buffer) const {
  return AsRecord(buffer)->lpszSourceUrlName;
}

uint32_t WinInetUrlCache::EntryType(const std::byte* buffer) const {
  return AsRecord(buffer)->CacheEntryType;
}

std::unique_ptr<BrowserCache> SystemBrowserCache() {
  return BrowserCacheOver(std::make_unique<WinInetUrlCache>());
}

std::wstring LowerForConfirmation(std::wstring_view text) {
  return LowerWithCharLowerBuff(text);
}

std::wstring LowerWithCharLowerBuff(std::wstring_view text) {
  std::wstring lowered(text);
  // An empty text is returned as it is, without calling into the system.
  if (!lowered.empty()) {
    CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
  }
  return lowered;
}

}  // namespace cache
