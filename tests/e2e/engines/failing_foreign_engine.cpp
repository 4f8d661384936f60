// A browser engine that cannot be created, failing with an exception that is
// not of the toolkit's classes: start-up shows a box without text and ends.

#include <stdexcept>

#include "browser/browser_host.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND /*parent*/, BrowserEventSink& /*sink*/) {
  throw std::runtime_error("browser engine unavailable");
}

}  // namespace browser
