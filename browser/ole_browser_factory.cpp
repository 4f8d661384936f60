/*
 * In a program that links this file, each call makes a new OleBrowserHost on parent that reports
 * to sink.
 */
#include <memory>

#include "browser/browser_host.h"
#include "browser/ole_browser_host.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND parent, BrowserEventSink& sink) {
  return std::make_unique<OleBrowserHost>(parent, sink);
}

}  // namespace browser
