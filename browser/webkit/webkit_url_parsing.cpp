#include "browser/url_parsing.h"

namespace browser {

// WebKit reads the URLs of a page's scripts, links and forms by the URL
// standard.
UrlParsing EngineUrlParsing() {
  return upUrlStandard;
}

}  // namespace browser
