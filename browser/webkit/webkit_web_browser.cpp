// The browser control on Linux: one WebKit view in a GtkFixed of the form.
// GTK hands keys to the focused view itself, so the keyboard's way into the
// page needs no dialog-message or accelerator step of ours.
#include <gtk/gtk.h>

#include "browser/web_browser.h"
#include "browser/webkit/webkit_engine.h"

namespace browser {

TWebBrowser::TWebBrowser(tk::TComponent* owner) : tk::TWinControl(owner) {
  SetBounds(0, 0, 300, 150);
}

TWebBrowser::~TWebBrowser() {
  // The engine goes before its widget.
  engine_.reset();
}

BrowserEngine& TWebBrowser::Engine() {
  Handle();  // making the widget makes the engine
  return *engine_;
}

bool TWebBrowser::ContainsWindow(tk::TWindowRef window) {
  if (window == nullptr || !HandleAllocated()) return false;
  auto* widget = static_cast<GtkWidget*>(window);
  return widget == ExistingHandle() || gtk_widget_is_ancestor(widget, ExistingHandle()) != FALSE;
}

int TWebBrowser::PageDialogMessage(tk::TMsg& /*msg*/) {
  return 0;
}

bool TWebBrowser::KeyTranslatorFetched() const {
  return true;
}

void TWebBrowser::FetchKeyTranslator() {}

void TWebBrowser::TranslateKey(tk::TMsg& /*msg*/) {}

void TWebBrowser::CreateWnd() {
  GtkWidget* holder = gtk_fixed_new();
  AttachWidget(holder, holder);
  BoundsToWidget();
  engine_ =
      std::make_unique<WebKitEngine>(GTK_FIXED(holder), static_cast<BrowserEngineEvents&>(*this));
  engine_->SetBounds(0, 0, Width(), Height());
}

void TWebBrowser::DestroyWnd() {
  engine_.reset();
  tk::TWinControl::DestroyWnd();
}

void TWebBrowser::BoundsChanged() {
  if (engine_) engine_->SetBounds(0, 0, Width(), Height());
}

void TWebBrowser::WndProc(tk::TMessage& message) {
  tk::TWinControl::WndProc(message);
}

}  // namespace browser
