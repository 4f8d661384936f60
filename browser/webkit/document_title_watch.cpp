/*
 * Keeps the title a page last set, read from the page itself rather than from the view. The
 * constructor adds a user script to the view's content manager. The script runs in a separate
 * script world at the start of each top-frame document and posts {url, title} on a named channel.
 * OnMessage passes each post to Posted, which stores the pair. Title prefers the stored title
 * while the stored URL matches the view's current URI. The destructor undoes the constructor's
 * three steps, disconnecting the signal first.
 */
#include "browser/webkit/document_title_watch.h"

#include "browser/webkit/glib_text.h"

namespace browser {

namespace {

// kChannel must match the handler name written into kWatchScript. kWorld keeps both the script and
// its handler apart from the page's own scripts.
constexpr char kWorld[] = "quorvale-document-title";
constexpr char kChannel[] = "quorvaleDocumentTitle";

// Every change of the document's nodes may be a change of its title; only
// a new title is posted.
constexpr char kWatchScript[] =
    "(() => {"
    " let posted = null;"
    " const post = () => {"
    "  const title = document.title;"
    "  if (title === posted) return;"
    "  posted = title;"
    "  window.webkit.messageHandlers.quorvaleDocumentTitle.postMessage("
    "{url: location.href, title});"
    " };"
    " new MutationObserver(post).observe(document,"
    " {subtree: true, childList: true, characterData: true});"
    " post();"
    "})();";

// Reads a string property of a posted object as UTF-8. A missing or non-string property gives
// empty text. The text is copied before g_free releases it.
std::string PropertyText(JSCValue* object, const char* name) {
  const tk::gtk::GObjectRef<JSCValue> property(jsc_value_object_get_property(object, name));
  if (!property || !jsc_value_is_string(property.Get())) return {};
  gchar* text = jsc_value_to_string(property.Get());
  std::string copy = text != nullptr ? text : "";
  g_free(text);
  return copy;
}

}  // namespace

DocumentTitleWatch::DocumentTitleWatch(WebKitWebView* view)
    : view_(view),
      content_(tk::gtk::GObjectRef<WebKitUserContentManager>::Share(
          webkit_web_view_get_user_content_manager(view))),
      script_(webkit_user_script_new_for_world(kWatchScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
                                               nullptr, nullptr)) {
  // Connected first, so that no message comes before its receiver.
  messages_ = tk::gtk::ConnectSignal(content_.Get(),
                                     (std::string("script-message-received::") + kChannel).c_str(),
                                     G_CALLBACK(&OnMessage), this);
  // Registered in the same world as the script, because the channel exists only in that world's
  // window.webkit.messageHandlers.
  webkit_user_content_manager_register_script_message_handler_in_world(content_.Get(), kChannel,
                                                                       kWorld);
  webkit_user_content_manager_add_script(content_.Get(), script_.get());
}

DocumentTitleWatch::~DocumentTitleWatch() {
  // Disconnected before the script and handler go, so no message can reach Posted on an object
  // being destroyed.
  messages_.Disconnect();
  webkit_user_content_manager_remove_script(content_.Get(), script_.get());
  webkit_user_content_manager_unregister_script_message_handler_in_world(content_.Get(), kChannel,
                                                                         kWorld);
}

// Example: a.html posts its title, then the view moves to b.html. Until b.html posts, postedUrl_
// still holds a.html and no longer matches, so WebKit's title for b.html is returned.
std::wstring DocumentTitleWatch::Title() const {
  const gchar* shown = webkit_web_view_get_uri(view_);
  if (shown != nullptr && postedUrl_ == shown) return WideFromGLibText(postedTitle_.c_str());
  return WideFromGLibText(webkit_web_view_get_title(view_));
}

void DocumentTitleWatch::OnMessage(WebKitUserContentManager* /*manager*/,
                                   WebKitJavascriptResult* message, gpointer self) {
  // self is the watch passed to ConnectSignal in the constructor.
  static_cast<DocumentTitleWatch*>(self)->Posted(webkit_javascript_result_get_js_value(message));
}

void DocumentTitleWatch::Posted(JSCValue* value) noexcept {
  // A post that is not an object is ignored, and the previous title stays.
  if (!jsc_value_is_object(value)) return;
  try {
    // Both properties are read into locals before either field changes. A throw while reading
    // therefore never pairs one post's URL with another post's title.
    std::string url = PropertyText(value, "url");
    std::string title = PropertyText(value, "title");
    postedUrl_ = std::move(url);
    postedTitle_ = std::move(title);
  } catch (...) {
    // Out of memory: the title WebKit gives the view stands in.
    postedUrl_.clear();
  }
}

}  // namespace browser
