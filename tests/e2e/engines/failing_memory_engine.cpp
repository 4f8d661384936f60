// A browser engine that cannot be created for want of memory: start-up shows
// the same text for it as the message loop would.

#include <new>

#include "browser/browser_host.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND /*parent*/, BrowserEventSink& /*sink*/) {
  throw std::bad_alloc();
}

}  // namespace browser
