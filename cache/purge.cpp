#include "cache/purge.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace cache {
namespace {

// Closes the enumeration on every way out of the purge, exceptions included.
class EnumerationOwner {
 public:
  explicit EnumerationOwner(UrlCache& cache) : cache_(cache) {}
  EnumerationOwner(const EnumerationOwner&) = delete;
  EnumerationOwner& operator=(const EnumerationOwner&) = delete;
  ~EnumerationOwner() { Close(); }

  UrlCache::Handle Get() const { return handle_; }
  void Adopt(UrlCache::Handle handle) { handle_ = handle; }
  void Close() {
    if (handle_ != nullptr) {
      cache_.FindClose(handle_);
      handle_ = nullptr;
    }
  }

 private:
  UrlCache& cache_;
  UrlCache::Handle handle_ = nullptr;
};

}  // namespace

PurgeResult CachePurge(UrlCache& cache) {
  PurgeResult result;
  EnumerationOwner enumeration(cache);
  std::unique_ptr<std::byte[]> buffer;
  uint32_t bufferSize = kInitialEntryBufferSize;
  uint32_t allocatedSize = 0;
  // Starting as if the (absent) buffer were too small allocates it and opens
  // the enumeration in the first pass.
  uint32_t status = kErrorInsufficientBuffer;

  while (status == kErrorInsufficientBuffer || status == kCacheSuccess) {
    bool fetched = false;
    uint32_t ioSize = 0;
    if (status == kErrorInsufficientBuffer) {
      // The old contents are of no use: the entry is fetched again.
      buffer.reset();
      // A cache that asks for less than it already had must not shrink the
      // block below the record it has to hold.
      allocatedSize = std::max(allocatedSize, bufferSize);
      buffer = std::make_unique_for_overwrite<std::byte[]>(allocatedSize);
      cache.InitRecord(buffer.get(), allocatedSize);
      ioSize = allocatedSize;
      if (enumeration.Get() == nullptr) {
        enumeration.Adopt(cache.FindFirst(buffer.get(), ioSize));
        fetched = enumeration.Get() != nullptr;
      } else {
        fetched = cache.FindNext(enumeration.Get(), buffer.get(), ioSize);
      }
    } else {
      // Delete while the enumeration that returned the entry is still open;
      // a failed deletion leaves the entry in place and the run goes on.
      if (!cache.EntryIsCookie(buffer.get())) {
        cache.Delete(cache.EntryUrl(buffer.get()));
      }
      ++result.count;
      ioSize = allocatedSize;
      fetched = cache.FindNext(enumeration.Get(), buffer.get(), ioSize);
    }
    if (fetched) {
      status = kCacheSuccess;
    } else {
      status = cache.LastError();
      bufferSize = ioSize;
    }
  }

  buffer.reset();
  enumeration.Close();
  result.endStatus = status;
  return result;
}

}  // namespace cache
