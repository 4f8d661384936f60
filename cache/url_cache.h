#pragma once

#include <cstddef>
#include <cstdint>

namespace cache {

// Status codes of the URL cache, the values Win32 gives them.
inline constexpr uint32_t kCacheSuccess = 0;
inline constexpr uint32_t kErrorInsufficientBuffer = 122;
inline constexpr uint32_t kErrorNoMoreItems = 259;

// The bit of an entry's type that marks a cookie entry.
inline constexpr uint32_t kCookieCacheEntry = 0x00100000;

// The operating system's URL cache as the purge sees it. An entry arrives as
// one record in a caller-owned buffer; the record's layout belongs to the
// implementation, so the purge reads and prepares it only through the
// accessors below and needs no platform header.
class UrlCache {
 public:
  // Opaque enumeration handle; null means none.
  using Handle = void*;

  UrlCache() = default;
  UrlCache(const UrlCache&) = delete;
  UrlCache& operator=(const UrlCache&) = delete;
  virtual ~UrlCache() = default;

  // Opens an enumeration of every entry and puts the first into `buffer`.
  // On failure returns null; for kErrorInsufficientBuffer `size` then holds
  // the size the entry needs.
  virtual Handle FindFirst(std::byte* buffer, uint32_t& size) = 0;
  // Puts the next entry into `buffer`. On kErrorInsufficientBuffer `size`
  // holds the needed size and the enumeration does not advance, so a retry
  // returns the same entry; kErrorNoMoreItems ends the enumeration.
  virtual bool FindNext(Handle enumeration, std::byte* buffer, uint32_t& size) = 0;
  virtual bool Delete(const char* url) = 0;
  virtual void FindClose(Handle enumeration) = 0;
  // The error code of the last failed call.
  virtual uint32_t LastError() const = 0;

  // Prepares a fresh buffer of `size` bytes (at least 4096) for receiving
  // records: writes the record's own size field.
  virtual void InitRecord(std::byte* buffer, uint32_t size) = 0;
  // The source URL of the record in `buffer`, as 8-bit text.
  virtual const char* EntryUrl(const std::byte* buffer) const = 0;
  virtual uint32_t EntryType(const std::byte* buffer) const = 0;

  bool EntryIsCookie(const std::byte* buffer) const {
    return (EntryType(buffer) & kCookieCacheEntry) != 0;
  }
};

}  // namespace cache
