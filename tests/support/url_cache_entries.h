#pragma once
// Entries made in WinINet's real URL cache, as a page load leaves them, for
// the tests and the benchmark of the cache purge.

#include <string>
#include <string_view>

namespace support {

// One committed entry: a body file of `extension` holding `body`, and the
// response headers `header` (none when empty). Throws std::runtime_error
// naming the call that failed and its error.
void CommitUrlCacheEntry(const std::string& url, const std::string& extension,
                         std::string_view body, std::string header = {});

// Whether the cache holds an entry for `url`.
bool InUrlCache(const std::string& url);

}  // namespace support
