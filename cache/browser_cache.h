#pragma once
// The browser's cache as the dialog's browser box empties it, and the
// lower-casing its typed confirmation is compared in: each platform's own.

#include <memory>
#include <string>
#include <string_view>

#include "cache/purge.h"

namespace cache {

class BrowserCache {
 public:
  BrowserCache() = default;
  BrowserCache(const BrowserCache&) = delete;
  BrowserCache& operator=(const BrowserCache&) = delete;
  virtual ~BrowserCache() = default;

  // Empties the cache but for the cookies.
  virtual PurgeResult Purge() = 0;
};

// WinINet's URL cache of the current user on Windows; WebKit's disk and
// memory caches on Linux.
std::unique_ptr<BrowserCache> SystemBrowserCache();

// The system's lower case of the text.
std::wstring LowerForConfirmation(std::wstring_view text);

}  // namespace cache
