#pragma once
// The browser box over a URL cache that is emptied entry by entry.

#include <memory>

#include "cache/browser_cache.h"
#include "cache/url_cache.h"

namespace cache {

std::unique_ptr<BrowserCache> BrowserCacheOver(std::unique_ptr<UrlCache> cache);

}  // namespace cache
