#pragma once
// The title of the view's document as the page has set it. WebKit tells the
// view a page's title a moment after the page sets it, often only after the
// load has finished; a script of the engine's own, in a world the page cannot
// see, posts each title as soon as the document has it, ahead of the load's
// end.

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "toolkit/gtk/gobject_owners.h"

namespace browser {

class DocumentTitleWatch {
 public:
  explicit DocumentTitleWatch(WebKitWebView* view);
  ~DocumentTitleWatch();
  DocumentTitleWatch(const DocumentTitleWatch&) = delete;
  DocumentTitleWatch& operator=(const DocumentTitleWatch&) = delete;

  // The title the shown document posted last; WebKit's own where that
  // document has posted none (a page without scripts).
  std::wstring Title() const;

 private:
  struct ScriptRelease {
    void operator()(WebKitUserScript* script) const { webkit_user_script_unref(script); }
  };

  static void OnMessage(WebKitUserContentManager* manager, WebKitJavascriptResult* message,
                        gpointer self);
  void Posted(JSCValue* value) noexcept;

  WebKitWebView* view_;
  tk::gtk::GObjectRef<WebKitUserContentManager> content_;
  std::unique_ptr<WebKitUserScript, ScriptRelease> script_;
  tk::gtk::SignalConnection messages_;
  // Which document posted the title: a late post of the page before must
  // not stand for the one now shown.
  std::string postedUrl_;
  std::string postedTitle_;
};

}  // namespace browser
