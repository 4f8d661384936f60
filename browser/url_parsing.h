#pragma once
// How the engine behind the browser control reads the URL a page navigates
// to, which decides what the navigation events can ever see. Platform-free,
// so that the rules above the browser can take it.

namespace browser {

enum UrlParsing {
  // Any text as the page wrote it, a `|` in a host included (the WebBrowser
  // control).
  upLenient,
  // By the URL standard (WebKitGTK): a script cannot navigate to a URL with a
  // `|` in its host, and a host followed by an empty port loses that colon.
  upUrlStandard
};

// Defined by the browser library of the platform a program is built for;
// the stand-ins of tests read URLs as the engine they stand in for.
UrlParsing EngineUrlParsing();

}  // namespace browser
