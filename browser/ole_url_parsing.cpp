#include "browser/url_parsing.h"

namespace browser {

// The WebBrowser control raises BeforeNavigate2 with the text the page
// navigated to, even for an unknown scheme with a `|` in its host.
UrlParsing EngineUrlParsing() {
  return upLenient;
}

}  // namespace browser
