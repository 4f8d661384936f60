#pragma once
// The browser engine as the windows use it, whatever the engine: what a page
// navigates to and when it has loaded, and the routines run on the page.
// Platform-free: each engine's host implements it in its own folder.

#include <exception>
#include <optional>
#include <string>

#include "browser/navigation.h"

namespace browser {

// Receives the engine's events on the user-interface thread. A handler may
// throw: the engine catches it where the event came from and hands it to
// ReportException, which takes it to the application's error display and
// cannot throw itself.
class BrowserEngineEvents {
 public:
  virtual ~BrowserEngineEvents() = default;
  // Before a navigation of the page or of one of its frames. The handler may
  // replace `url`; setting `cancel` drops the navigation.
  virtual void BeforeNavigate2(FrameRef frame, NavValue& url, NavigationArgs& args,
                               bool& cancel) = 0;
  virtual void NavigateComplete2(FrameRef frame, NavValue& url) = 0;
  virtual void DocumentComplete(FrameRef frame, NavValue& url) = 0;
  virtual void DownloadComplete() = 0;
  virtual void ReportException(std::exception_ptr error) noexcept = 0;
};

// Every operation raises a tk::Exception when the engine reports failure.
class BrowserEngine {
 public:
  virtual ~BrowserEngine() = default;

  // A navigation may raise BeforeNavigate2 before it returns.
  virtual void Navigate(const std::wstring& url, const NavigationArgs& args) = 0;
  void Navigate(const std::wstring& url) { Navigate(url, NavigationArgs{}); }
  virtual void Stop() = 0;
  virtual std::wstring LocationURL() = 0;
  virtual bool Busy() = 0;
  // The engine's own visibility, apart from its window's.
  virtual void SetVisible(bool visible) = 0;
  // Placement inside the parent window, in the parent's client coordinates.
  virtual void SetBounds(int left, int top, int width, int height) = 0;

  // Runs `script` as JavaScript in the page's window; without a page, does
  // nothing. The script's own outcome is not examined.
  virtual void RunScript(const std::wstring& script) = 0;
  // Switches off the page's scroll bars: overflow "hidden" on the root
  // element of a standards-mode page, on the body of a quirks-mode page.
  // Stops quietly where the page has no such element.
  virtual void HidePageScrollbars() = 0;
  // The game window's styling of a completed page: the body's border removed
  // (failures ignored). Returns the page title, or nothing without an HTML
  // document.
  virtual std::optional<std::wstring> StyleGamePage() = 0;
};

}  // namespace browser
