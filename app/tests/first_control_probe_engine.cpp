// The scripted stand-in as the engine of a test program, calling the test
// back when start-up asks it for its first control (the launcher's).

#include <memory>
#include <utility>

#include "app/tests/first_control_probe.h"
#include "browser/browser_host.h"
#include "browser/testing/scripted_browser.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND parent, BrowserEventSink& sink) {
  static bool first = true;
  if (std::exchange(first, false)) app::test_support::AtFirstBrowserControl();
  return std::make_unique<ScriptedBrowser>(parent, &sink);
}

}  // namespace browser
