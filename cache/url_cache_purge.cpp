/*
 * Adapts any UrlCache to the BrowserCache interface. BrowserCacheOver takes ownership of the
 * cache, and each Purge call runs CachePurge over that owned cache.
 */
#include "cache/url_cache_purge.h"

#include <utility>

namespace cache {

namespace {

class UrlCachePurge final : public BrowserCache {
 public:
  explicit UrlCachePurge(std::unique_ptr<UrlCache> cache) : cache_(std::move(cache)) {}
  PurgeResult Purge() override { return CachePurge(*cache_); }

 private:
  std::unique_ptr<UrlCache> cache_;
};

}  // namespace

std::unique_ptr<BrowserCache> BrowserCacheOver(std::unique_ptr<UrlCache> cache) {
  return std::make_unique<UrlCachePurge>(std::move(cache));
}

}  // namespace cache
