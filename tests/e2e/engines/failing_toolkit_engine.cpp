// A browser engine that cannot be created, failing with the toolkit's own
// exception class: start-up shows its message and ends.

#include "browser/browser_host.h"
#include "toolkit/exception.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND /*parent*/, BrowserEventSink& /*sink*/) {
  throw tk::Exception(L"Browser engine unavailable");
}

}  // namespace browser
