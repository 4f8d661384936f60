#pragma once
// The cache purge on WebKitGTK: what the player's 清理缓存 empties when the
// pages are shown by WebKit.

#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

namespace browser {

// Empties the disk and memory caches of every site that `manager` keeps,
// leaving cookies and local storage. WebKit clears asynchronously: the
// thread's main loop runs until it answers or `timeout` has passed. Returns
// false with `error` saying why when WebKit reports a failure or does not
// answer in time; `error` may be null.
bool PurgeWebKitCaches(WebKitWebsiteDataManager* manager, std::chrono::milliseconds timeout,
                       std::string* error);

}  // namespace browser
