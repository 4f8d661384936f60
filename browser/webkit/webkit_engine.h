#pragma once
// The browser engine on WebKitGTK: one web view inside a GtkFixed of the
// window, its signals delivered as the engine's events.
//
// What WebKit cannot carry of a navigation's arguments:
// - flags: its load call takes none; they are ignored.
// - target frame name: it loads into the view's main frame only; ignored.
// - post data: it loads a request without a body; ignored.
// - headers are set on the request, for HTTP URLs only (WebKit keeps no
//   headers on other requests).
// - a URL the BeforeNavigate2 handler replaces is not taken: a policy
//   decision cannot change where the navigation goes.
//
// What the events carry:
// - BeforeNavigate2 comes from WebKit's navigation policy decisions, for the
//   page and its frames, and for links asking for a new window, always from
//   the main loop: Navigate has returned by then. The URL is the request's
//   as WebKit parsed it, the headers argument the request's headers as text
//   (WebKit's own User-Agent and Accept among them); WebKit gives neither
//   the body nor the target frame.
// - WebKit does not tell which frame a decision is for, so the frame of every
//   event is the view; load events come for the main frame only.
// - Stop() called by the BeforeNavigate2 handler drops the pending
//   navigation, as cancel does. A handler that throws lets it go on.
// - NavigateComplete2 comes when a load commits, DownloadComplete then
//   DocumentComplete when it finishes; a failed load ends with
//   DownloadComplete alone. A URL WebKit cannot show (the launcher's own
//   scheme) leaves the page as it was; WebKit's error page is kept for
//   failures of the network.
// - StyleGamePage gives the title the document has, which WebKit's own title
//   of the view reaches only after the load has finished.

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <vector>

#include "browser/browser_engine.h"
#include "browser/webkit/document_title_watch.h"
#include "toolkit/gtk/gobject_owners.h"

namespace browser {

class WebKitEngine final : public BrowserEngine {
 public:
  // The view goes into `parent`, shown, at its top left corner. `context`
  // null takes WebKit's default context, which keeps the user's cookies and
  // cache; a test gives one of its own.
  WebKitEngine(GtkFixed* parent, BrowserEngineEvents& events, WebKitWebContext* context = nullptr);
  ~WebKitEngine() override;
  WebKitEngine(const WebKitEngine&) = delete;
  WebKitEngine& operator=(const WebKitEngine&) = delete;

  // For what the interface does not reach, such as a test's own scripts.
  WebKitWebView* View() const { return WEBKIT_WEB_VIEW(view_.Get()); }

  void Navigate(const std::wstring& url, const NavigationArgs& args) override;
  using BrowserEngine::Navigate;
  void Stop() override;
  std::wstring LocationURL() override;
  bool Busy() override;
  void SetVisible(bool visible) override;
  void SetBounds(int left, int top, int width, int height) override;

  void RunScript(const std::wstring& script) override;
  void HidePageScrollbars() override;
  std::optional<std::wstring> StyleGamePage() override;

 private:
  // One event being delivered; a handler may stop the engine or destroy it
  // before its event returns.
  struct Delivery {
    Delivery* outer = nullptr;
    bool stopped = false;
    bool destroyed = false;
  };
  class DeliveryScope;

  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                               GError* error, gpointer self);

  void DecideNavigation(WebKitNavigationPolicyDecision* decision) noexcept;
  void LoadChanged(WebKitLoadEvent event) noexcept;
  void LoadFailed() noexcept;
  bool HasPage() const;

  BrowserEngineEvents& events_;
  tk::gtk::GObjectRef<GtkFixed> parent_;
  tk::gtk::GObjectRef<GtkWidget> view_;
  DocumentTitleWatch title_;
  std::vector<tk::gtk::SignalConnection> signals_;
  Delivery* deliveries_ = nullptr;
  // The load that failed last: its end brings no DocumentComplete.
  bool loadFailed_ = false;
};

}  // namespace browser
