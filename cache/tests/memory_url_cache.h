#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cache/url_cache.h"

namespace cache::test_support {

inline constexpr uint32_t kNormalCacheEntry = 0x00000001;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;

struct MemoryEntry {
  std::string url;
  bool cookie = false;
  // Size of the entry's record; 0 means just large enough for the URL.
  uint32_t recordSize = 0;
  // Deletion fails, as for an entry that is in use.
  bool undeletable = false;
};

// A URL cache in memory that answers like WinINet: on a buffer too small it
// writes back the needed size and does not advance. It records every call so
// tests can see how it was driven, and notes any misuse (a call on a closed
// handle, a record read from a buffer that holds none).
class MemoryUrlCache final : public UrlCache {
 public:
  enum class CallKind { kFindFirst, kFindNext };
  struct EnumerationCall {
    CallKind kind;
    uint32_t sizePassed;
    // The record's size field as the call found it in the buffer.
    uint32_t structSizeSeen;
  };

  MemoryUrlCache();
  ~MemoryUrlCache() override;

  void Add(MemoryEntry entry);
  void AddNormal(const std::string& url) { Add({url, false, 0, false}); }
  void AddCookie(const std::string& url) { Add({url, true, 0, false}); }
  void AddOversized(const std::string& url, uint32_t recordSize) {
    Add({url, false, recordSize, false});
  }
  void AddUndeletable(const std::string& url) { Add({url, false, 0, true}); }

  // The `callNumber`-th enumeration call (1-based, FindFirst and FindNext
  // counted together) fails with `error` without advancing.
  void FailEnumerationCall(int callNumber, uint32_t error);
  // The `number`-th InitRecord (1-based) throws std::bad_alloc, standing in
  // for a failed allocation of the entry buffer.
  void ThrowOnInitRecord(int number);

  std::vector<std::string> Urls() const;
  // Every call in order, one line each, for example "FindNext 4096: <url>",
  // "FindNext 4096: error 122, needs 6000", "Delete <url>: failed".
  const std::vector<std::string>& Log() const { return log_; }
  const std::vector<EnumerationCall>& EnumerationCalls() const { return calls_; }
  const std::vector<std::string>& DeleteCalls() const { return deleteCalls_; }
  const std::vector<Handle>& ClosedHandles() const { return closed_; }
  const std::vector<Handle>& OpenedHandles() const { return opened_; }
  std::size_t OpenEnumerations() const;
  const std::vector<std::string>& Misuses() const { return misuses_; }

  Handle FindFirst(std::byte* buffer, uint32_t& size) override;
  bool FindNext(Handle enumeration, std::byte* buffer, uint32_t& size) override;
  bool Delete(const char* url) override;
  void FindClose(Handle enumeration) override;
  uint32_t LastError() const override { return lastError_; }

  void InitRecord(std::byte* buffer, uint32_t size) override;
  const char* EntryUrl(const std::byte* buffer) const override;
  uint32_t EntryType(const std::byte* buffer) const override;

 private:
  struct Stored {
    uint64_t id = 0;
    MemoryEntry entry;
  };
  struct Enumeration;

  bool Fetch(Enumeration& enumeration, CallKind kind, std::byte* buffer, uint32_t& size);
  Enumeration* Find(Handle handle) const;
  static uint32_t RecordSizeOf(const MemoryEntry& entry);
  void NoteMisuse(std::string what) const;

  std::vector<Stored> entries_;
  uint64_t nextId_ = 1;
  std::vector<std::unique_ptr<Enumeration>> enumerations_;
  int enumerationCallCount_ = 0;
  int failCall_ = 0;
  uint32_t failError_ = 0;
  int initRecordCount_ = 0;
  int throwOnInitRecord_ = 0;
  uint32_t lastError_ = 0;
  const std::byte* filledBuffer_ = nullptr;

  std::vector<EnumerationCall> calls_;
  std::vector<std::string> log_;
  std::vector<std::string> deleteCalls_;
  std::vector<Handle> opened_;
  std::vector<Handle> closed_;
  mutable std::vector<std::string> misuses_;
};

}  // namespace cache::test_support
