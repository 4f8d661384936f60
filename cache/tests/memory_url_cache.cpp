/*
 * Keeps test entries in a vector in the order they were added, each with a rising id, and serves
 * them through the UrlCache enumeration calls. FindFirst and FindNext both go through Fetch, which
 * returns the first entry whose id is at least the enumeration's nextId, so a deletion between
 * calls never makes it skip an entry. The caller runs InitRecord on a buffer and then an
 * enumeration call. It reads EntryUrl or EntryType only from the buffer the last successful call
 * filled; any other use lands in the misuse list.
 */
#include "cache/tests/memory_url_cache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace cache::test_support {
namespace {

// The record: this header, then the URL's text, then filler up to the
// entry's record size. The URL pointer points into the same buffer, as in
// WinINet's records.
struct RecordHeader {
  uint32_t structSize;
  uint32_t entryType;
  const char* url;
};

RecordHeader ReadHeader(const std::byte* buffer) {
  RecordHeader header{};
  std::memcpy(&header, buffer, sizeof header);
  return header;
}

}  // namespace

// Stays in enumerations_ after FindClose. A closed handle therefore keeps a unique address, so it
// is found and flagged rather than taken for a newer enumeration.
struct MemoryUrlCache::Enumeration {
  uint64_t nextId = 0;
  bool open = true;
};

MemoryUrlCache::MemoryUrlCache() = default;
MemoryUrlCache::~MemoryUrlCache() = default;

void MemoryUrlCache::Add(MemoryEntry entry) {
  entries_.push_back({nextId_++, std::move(entry)});
}

void MemoryUrlCache::FailEnumerationCall(int callNumber, uint32_t error) {
  // Compared with the running count after its increment, so 0 never fires, and neither does a
  // number already passed.
  failCall_ = callNumber;
  failError_ = error;
}

void MemoryUrlCache::ThrowOnInitRecord(int number) {
  throwOnInitRecord_ = number;
}

std::vector<std::string> MemoryUrlCache::Urls() const {
  std::vector<std::string> urls;
  urls.reserve(entries_.size());
  for (const Stored& stored : entries_) {
    urls.push_back(stored.entry.url);
  }
  return urls;
}

std::size_t MemoryUrlCache::OpenEnumerations() const {
  return static_cast<std::size_t>(std::count_if(enumerations_.begin(), enumerations_.end(),
                                                [](const auto& e) { return e->open; }));
}

uint32_t MemoryUrlCache::RecordSizeOf(const MemoryEntry& entry) {
  const auto natural = static_cast<uint32_t>(sizeof(RecordHeader) + entry.url.size() + 1);
  return std::max(natural, entry.recordSize);
}

void MemoryUrlCache::NoteMisuse(std::string what) const {
  misuses_.push_back(std::move(what));
}

MemoryUrlCache::Enumeration* MemoryUrlCache::Find(Handle handle) const {
  for (const auto& enumeration : enumerations_) {
    if (enumeration.get() == handle) {
      return enumeration.get();
    }
  }
  return nullptr;
}

bool MemoryUrlCache::Fetch(Enumeration& enumeration, CallKind kind, std::byte* buffer,
                           uint32_t& size) {
  // Reads the size field before anything is written. A size below the header records 0, so the
  // header is never read beyond the claimed buffer.
  calls_.push_back({kind, size, size >= sizeof(RecordHeader) ? ReadHeader(buffer).structSize : 0});
  const std::string call =
      (kind == CallKind::kFindFirst ? "FindFirst " : "FindNext ") + std::to_string(size);
  // Cleared first, so after any failed call no buffer counts as holding an entry.
  filledBuffer_ = nullptr;
  ++enumerationCallCount_;
  // The injected failure comes before the entry search and leaves nextId alone, so a retry returns
  // the same entry.
  if (enumerationCallCount_ == failCall_) {
    lastError_ = failError_;
    log_.push_back(call + ": error " + std::to_string(failError_));
    return false;
  }
  // Searching by id instead of by index keeps the position right after Delete erases earlier
  // entries. Once id 1 is returned, nextId is 2, and erasing id 1 still leaves id 2 next.
  const auto next = std::find_if(entries_.begin(), entries_.end(), [&](const Stored& stored) {
    return stored.id >= enumeration.nextId;
  });
  if (next == entries_.end()) {
    lastError_ = kErrorNoMoreItems;
    log_.push_back(call + ": error 259");
    return false;
  }
  const uint32_t needed = RecordSizeOf(next->entry);
  // The needed size goes back through size and nextId stays. After "needs 6000", a call with a
  // 6000-byte buffer returns this same entry.
  if (needed > size) {
    size = needed;
    lastError_ = kErrorInsufficientBuffer;
    log_.push_back(call + ": error 122, needs " + std::to_string(needed));
    return false;
  }
  log_.push_back(call + ": " + next->entry.url);
  // Fill the whole record so that a size claimed beyond the real buffer shows
  // up under the address sanitizer.
  std::byte* text = buffer + sizeof(RecordHeader);
  std::memset(text, 0xA5, needed - sizeof(RecordHeader));
  std::memcpy(text, next->entry.url.c_str(), next->entry.url.size() + 1);
  const RecordHeader header{
      sizeof(RecordHeader),
      next->entry.cookie ? (kCookieCacheEntry | kNormalCacheEntry) : kNormalCacheEntry,
      reinterpret_cast<const char*>(text)};
  std::memcpy(buffer, &header, sizeof header);
  filledBuffer_ = buffer;
  enumeration.nextId = next->id + 1;
  return true;
}

// Each call starts at the first entry. On failure the Enumeration is destroyed and nullptr is
// returned, so there is nothing to close, though size may already hold the needed size.
UrlCache::Handle MemoryUrlCache::FindFirst(std::byte* buffer, uint32_t& size) {
  auto enumeration = std::make_unique<Enumeration>();
  if (!Fetch(*enumeration, CallKind::kFindFirst, buffer, size)) {
    return nullptr;
  }
  Handle handle = enumeration.get();
  enumerations_.push_back(std::move(enumeration));
  opened_.push_back(handle);
  return handle;
}

bool MemoryUrlCache::FindNext(Handle handle, std::byte* buffer, uint32_t& size) {
  Enumeration* enumeration = Find(handle);
  if (enumeration == nullptr || !enumeration->open) {
    NoteMisuse("FindNext on a handle that is not open");
    lastError_ = kErrorInvalidHandle;
    return false;
  }
  return Fetch(*enumeration, CallKind::kFindNext, buffer, size);
}

bool MemoryUrlCache::Delete(const char* url) {
  // Recorded before the lookup, so failed attempts show too. A URL that is not stored fails the
  // same way as an undeletable one.
  deleteCalls_.emplace_back(url);
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Stored& stored) { return stored.entry.url == url; });
  if (found == entries_.end() || found->entry.undeletable) {
    lastError_ = kErrorAccessDenied;
    log_.push_back("Delete " + std::string(url) + ": failed");
    return false;
  }
  log_.push_back("Delete " + std::string(url));
  entries_.erase(found);
  return true;
}

void MemoryUrlCache::FindClose(Handle handle) {
  // Recorded and logged even for an unknown handle; closing twice is noted as a misuse.
  closed_.push_back(handle);
  log_.emplace_back("FindClose");
  Enumeration* enumeration = Find(handle);
  if (enumeration == nullptr || !enumeration->open) {
    NoteMisuse("FindClose on a handle that is not open");
    return;
  }
  enumeration->open = false;
}

void MemoryUrlCache::InitRecord(std::byte* buffer, uint32_t size) {
  // Thrown before any check or log line, so the throwing call leaves nothing in the log.
  if (++initRecordCount_ == throwOnInitRecord_) {
    throw std::bad_alloc();
  }
  if (size < sizeof(RecordHeader)) {
    NoteMisuse("InitRecord on a buffer smaller than a record");
    return;
  }
  log_.push_back("InitRecord " + std::to_string(size));
  filledBuffer_ = nullptr;
  // Only the size field is written, as a caller of WinINet would.
  std::memcpy(buffer, &size, sizeof size);
}

const char* MemoryUrlCache::EntryUrl(const std::byte* buffer) const {
  if (buffer != filledBuffer_) {
    NoteMisuse("EntryUrl on a buffer that holds no entry");
  }
  return ReadHeader(buffer).url;
}

uint32_t MemoryUrlCache::EntryType(const std::byte* buffer) const {
  if (buffer != filledBuffer_) {
    NoteMisuse("EntryType on a buffer that holds no entry");
  }
  return ReadHeader(buffer).entryType;
}

}  // namespace cache::test_support
