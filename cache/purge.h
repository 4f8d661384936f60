#pragma once

#include <cstdint>

#include "cache/url_cache.h"

namespace cache {

inline constexpr uint32_t kInitialEntryBufferSize = 4096;

struct PurgeResult {
  // Entries visited, cookie entries and failed deletions included.
  int32_t count = 0;
  // The status that ended the enumeration.
  uint32_t endStatus = kErrorNoMoreItems;

  // Only running out of entries is a complete run; any other end left
  // entries unvisited.
  bool Succeeded() const { return endStatus == kErrorNoMoreItems; }
};

// Deletes every entry of `cache` except the cookie entries. Raises
// std::bad_alloc when the entry buffer cannot be allocated.
PurgeResult CachePurge(UrlCache& cache);

}  // namespace cache
