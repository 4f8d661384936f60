// The scripted stand-in as the engine of a test program, with the first
// control it makes (the launcher's, made first at start-up) refusing every
// navigation: the launcher's creation handler fails on its first one.

#include <memory>
#include <utility>

#include "browser/browser_host.h"
#include "browser/testing/scripted_browser.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND parent, BrowserEventSink& sink) {
  static bool first = true;
  auto host = std::make_unique<ScriptedBrowser>(parent, &sink);
  if (std::exchange(first, false)) {
    host->RefuseOperation(ScriptedOperation::soNavigate, E_ACCESSDENIED);
  }
  return host;
}

}  // namespace browser
