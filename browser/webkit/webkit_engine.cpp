#include "browser/webkit/webkit_engine.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "browser/webkit/glib_text.h"
#include "browser/webkit/popup_window.h"
#include "browser/webkit/request_headers.h"
#include "toolkit/text_encoding.h"

namespace browser {

namespace {

// The page routines' scripts, as the WebBrowser control's page routines
// write them through the document's objects.
constexpr wchar_t kHideScrollbarsScript[] =
    L"(() => {"
    L" const element = document.compatMode == 'CSS1Compat' ? document.documentElement"
    L" : document.body;"
    L" if (element) element.style.overflow = 'hidden';"
    L"})();";
constexpr wchar_t kRemoveBodyBorderScript[] =
    L"try { document.body.style.border = 'none'; document.body.style.borderWidth = ''; }"
    L" catch (error) {}";

// Failures that have nothing to show: a scheme only the launcher knows, and
// loads that were stopped or replaced. WebKit would put its error page over
// the page the player is on.
bool IsQuietFailure(const GError* error) {
  if (error->domain == WEBKIT_POLICY_ERROR) {
    return error->code == WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI ||
           error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE;
  }
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    return error->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL ||
           error->code == WEBKIT_NETWORK_ERROR_CANCELLED;
  }
  return false;
}

}  // namespace

// Delivers the handlers of one event and keeps count of what they did to
// the engine meanwhile.
class WebKitEngine::DeliveryScope {
 public:
  explicit DeliveryScope(WebKitEngine& engine) : engine_(engine), events_(engine.events_) {
    delivery_.outer = engine_.deliveries_;
    engine_.deliveries_ = &delivery_;
  }
  ~DeliveryScope() {
    if (!delivery_.destroyed) engine_.deliveries_ = delivery_.outer;
  }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

  // Runs `handler`; what it throws goes to ReportException, never into GLib.
  // True when it returned normally.
  template <typename Handler>
  bool Deliver(Handler&& handler) noexcept {
    try {
      std::forward<Handler>(handler)();
      return true;
    } catch (...) {
      // A handler that destroyed the engine may have taken the events' sink
      // with it.
      if (delivery_.destroyed) {
        g_warning("an error left a browser event whose handler destroyed the engine");
      } else {
        events_.ReportException(std::current_exception());
      }
      return false;
    }
  }

  bool EngineGone() const { return delivery_.destroyed; }
  bool Stopped() const { return delivery_.stopped; }

 private:
  WebKitEngine& engine_;
  BrowserEngineEvents& events_;
  Delivery delivery_;
};

WebKitEngine::WebKitEngine(GtkFixed* parent, BrowserEngineEvents& events, WebKitWebContext* context)
    : events_(events),
      parent_(tk::gtk::GObjectRef<GtkFixed>::Share(parent)),
      view_(tk::gtk::GObjectRef<GtkWidget>::Sink(
          context != nullptr ? webkit_web_view_new_with_context(context) : webkit_web_view_new())),
      title_(WEBKIT_WEB_VIEW(view_.Get())) {
  using tk::gtk::ConnectSignal;
  signals_.push_back(
      ConnectSignal(view_.Get(), "decide-policy", G_CALLBACK(&OnDecidePolicy), this));
  signals_.push_back(ConnectSignal(view_.Get(), "load-changed", G_CALLBACK(&OnLoadChanged), this));
  signals_.push_back(ConnectSignal(view_.Get(), "load-failed", G_CALLBACK(&OnLoadFailed), this));
  signals_.push_back(ConnectSignal(view_.Get(), "create", G_CALLBACK(&OnCreate), this));
  // The host's scripts open the channel's pages in windows of their own, as
  // the WebBrowser control lets them: no gesture of the player's comes first.
  webkit_settings_set_javascript_can_open_windows_automatically(
      webkit_web_view_get_settings(View()), TRUE);
  gtk_fixed_put(parent_.Get(), view_.Get(), 0, 0);
  gtk_widget_show(view_.Get());
}

GtkWidget* WebKitEngine::OnCreate(WebKitWebView* view, WebKitNavigationAction* /*action*/,
                                  gpointer /*self*/) {
  return CreatePopupView(view);
}

WebKitEngine::~WebKitEngine() {
  for (Delivery* delivery = deliveries_; delivery != nullptr; delivery = delivery->outer) {
    delivery->destroyed = true;
  }
  signals_.clear();
  // Out of the parent; the view itself goes with the last reference.
  gtk_widget_destroy(view_.Get());
}

void WebKitEngine::Navigate(const std::wstring& url, const NavigationArgs& args) {
  const tk::gtk::GObjectRef<WebKitURIRequest> request(
      webkit_uri_request_new(tk::Utf8FromWide(url).c_str()));
  if (const std::wstring* headers = args.headers.Text()) {
    if (SoupMessageHeaders* fields = webkit_uri_request_get_http_headers(request.Get())) {
      AppendHeaderText(*headers, fields);
    }
  }
  webkit_web_view_load_request(View(), request.Get());
}

void WebKitEngine::Stop() {
  for (Delivery* delivery = deliveries_; delivery != nullptr; delivery = delivery->outer) {
    delivery->stopped = true;
  }
  webkit_web_view_stop_loading(View());
}

std::wstring WebKitEngine::LocationURL() {
  return WideFromGLibText(webkit_web_view_get_uri(View()));
}

bool WebKitEngine::Busy() {
  return webkit_web_view_is_loading(View()) != FALSE;
}

void WebKitEngine::SetVisible(bool visible) {
  // Unmapped, not hidden: a view hidden before its window was first shown
  // paints nothing once it is shown again.
  gtk_widget_set_child_visible(view_.Get(), visible ? TRUE : FALSE);
}

void WebKitEngine::SetBounds(int left, int top, int width, int height) {
  gtk_fixed_move(parent_.Get(), view_.Get(), left, top);
  // A negative size would ask GTK for the view's natural size instead.
  gtk_widget_set_size_request(view_.Get(), std::max(width, 0), std::max(height, 0));
}

void WebKitEngine::RunScript(const std::wstring& script) {
  if (!HasPage()) return;
  const std::string utf8 = tk::Utf8FromWide(script);
  webkit_web_view_evaluate_javascript(View(), utf8.data(), static_cast<gssize>(utf8.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

void WebKitEngine::HidePageScrollbars() {
  RunScript(kHideScrollbarsScript);
}

std::optional<std::wstring> WebKitEngine::StyleGamePage() {
  if (!HasPage()) return std::nullopt;
  RunScript(kRemoveBodyBorderScript);
  return title_.Title();
}

bool WebKitEngine::HasPage() const {
  const gchar* uri = webkit_web_view_get_uri(View());
  return uri != nullptr && *uri != '\0';
}

gboolean WebKitEngine::OnDecidePolicy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  static_cast<WebKitEngine*>(self)->DecideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return TRUE;
}

void WebKitEngine::OnLoadChanged(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer self) {
  static_cast<WebKitEngine*>(self)->LoadChanged(event);
}

gboolean WebKitEngine::OnLoadFailed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/,
                                    gchar* /*uri*/, GError* error, gpointer self) {
  const bool quiet = IsQuietFailure(error);
  static_cast<WebKitEngine*>(self)->LoadFailed();
  return quiet ? TRUE : FALSE;
}

void WebKitEngine::DecideNavigation(WebKitNavigationPolicyDecision* decision) noexcept {
  WebKitPolicyDecision* policy = WEBKIT_POLICY_DECISION(decision);
  bool cancel = false;
  DeliveryScope scope(*this);
  const bool handled = scope.Deliver([&] {
    WebKitURIRequest* request = webkit_navigation_action_get_request(
        webkit_navigation_policy_decision_get_navigation_action(decision));
    NavValue url(WideFromGLibText(webkit_uri_request_get_uri(request)));
    NavigationArgs args;
    if (SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request)) {
      std::wstring text = HeaderText(headers);
      if (!text.empty()) args.headers = NavValue(std::move(text));
    }
    events_.BeforeNavigate2(View(), url, args, cancel);
  });
  // An engine destroyed by the handler has no page left to load into.
  if (scope.EngineGone() || (handled && (cancel || scope.Stopped()))) {
    webkit_policy_decision_ignore(policy);
  } else {
    webkit_policy_decision_use(policy);
  }
}

void WebKitEngine::LoadChanged(WebKitLoadEvent event) noexcept {
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      loadFailed_ = false;
      return;
    case WEBKIT_LOAD_COMMITTED: {
      DeliveryScope scope(*this);
      scope.Deliver([&] {
        NavValue url(LocationURL());
        events_.NavigateComplete2(View(), url);
      });
      return;
    }
    case WEBKIT_LOAD_FINISHED: {
      // The page still shown after a failed load is no new document.
      if (std::exchange(loadFailed_, false)) return;
      DeliveryScope scope(*this);
      scope.Deliver([&] { events_.DownloadComplete(); });
      if (scope.EngineGone()) return;
      scope.Deliver([&] {
        NavValue url(LocationURL());
        events_.DocumentComplete(View(), url);
      });
      return;
    }
    case WEBKIT_LOAD_REDIRECTED:
      return;
  }
}

void WebKitEngine::LoadFailed() noexcept {
  loadFailed_ = true;
  DeliveryScope scope(*this);
  scope.Deliver([&] { events_.DownloadComplete(); });
}

}  // namespace browser
