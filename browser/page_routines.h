#pragma once
// Routines that act on the page shown in a window's browser control: the
// scroll-bar switch, a late-bound property write, a script run in the page's
// window, and the game page's border and title.

#include <windows.h>

#include <oaidl.h>

#include <optional>
#include <string>
#include <string_view>

#include "browser/browser_host.h"

namespace browser {

// Switches off the page's scroll bars: overflow "hidden" on the root element
// of a standards-mode page, on the body of a quirks-mode page. Works on the
// control's top-level document; stops quietly where a document, element or
// style is missing. A refused read or write raises tk::EOleError.
void HidePageScrollbars(BrowserHost& host);

// Assigns the property `name` of `target` by late binding; `value` is
// converted to an automation string through the ANSI code page. Raises
// tk::EOleError when the name is unknown or the write is refused.
void SetDispProperty(IDispatch* target, const std::wstring& name, std::string_view value);

// Runs `script` as JavaScript in the window of the browser's page. Does
// nothing without an HTML document or its window; the script's own outcome
// is not examined. Only a refused Document read raises.
void RunScript(BrowserHost& host, const std::wstring& script);

// The game window's styling of a completed page: removes the body's border
// (border "none", borderWidth a null string; failures ignored) and returns
// the title passed through the ANSI code page and back, or nothing when the
// browser holds no HTML document.
std::optional<std::wstring> StyleGamePage(BrowserHost& host);

}  // namespace browser
