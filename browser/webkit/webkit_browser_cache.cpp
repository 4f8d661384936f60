// The browser box on Linux: WebKit's disk and memory caches of the default
// context, the one the windows' views load with; cookies stay.
#include <glib.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

#include "browser/webkit/webkit_cache_purge.h"
#include "cache/browser_cache.h"
#include "toolkit/debug_output.h"

namespace cache {

namespace {

// Long enough for a large cache on a slow disk; the dialog shows the
// hourglass meanwhile.
constexpr std::chrono::seconds kPurgeTimeout{30};
// Any end other than running out of entries reads as a failed run.
constexpr uint32_t kPurgeFailed = 31;

class WebKitBrowserCache final : public BrowserCache {
 public:
  PurgeResult Purge() override {
    WebKitWebContext* context = webkit_web_context_get_default();
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context);
    std::string error;
    PurgeResult result;
    if (!browser::PurgeWebKitCaches(manager, kPurgeTimeout, &error)) {
      tk::DebugOutput(("Cache purge failed: " + error + "\n").c_str());
      result.endStatus = kPurgeFailed;
    }
    return result;
  }
};

}  // namespace

std::unique_ptr<BrowserCache> SystemBrowserCache() {
  return std::make_unique<WebKitBrowserCache>();
}

std::wstring LowerForConfirmation(std::wstring_view text) {
  std::wstring lowered(text);
  for (wchar_t& c : lowered) c = static_cast<wchar_t>(g_unichar_tolower(static_cast<gunichar>(c)));
  return lowered;
}

}  // namespace cache
