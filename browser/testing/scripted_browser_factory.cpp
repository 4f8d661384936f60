// The engine of programs built with the scripted stand-in: each control gets
// a ScriptedBrowser, which raises no event of its own but the BeforeNavigate2
// of each navigation, and which a test drives through its knobs (reach it by
// downcasting the control's host).

#include <memory>

#include "browser/browser_host.h"
#include "browser/testing/scripted_browser.h"

namespace browser {

std::unique_ptr<BrowserHost> CreateBrowserHost(HWND parent, BrowserEventSink& sink) {
  return std::make_unique<ScriptedBrowser>(parent, &sink);
}

}  // namespace browser
