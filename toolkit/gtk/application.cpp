// The application on GTK: GTK's main loop, with every key and right-button
// event shown to the message filter first, as queued messages are on
// Windows, and then to the forms' keyboard interface.
#include "toolkit/application.h"

#include <gtk/gtk.h>

#include "toolkit/error_box.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/forms.h"
#include "toolkit/gtk/key_codes.h"

namespace tk {

namespace {

// The vocabulary's key message bits: a repeat count of one, and for a
// release the previous-state and transition bits.
constexpr std::intptr_t kKeyRepeatOnce = 1;
constexpr std::intptr_t kKeyReleaseBits = 0xC0000000;

GtkWidget* WidgetOf(GdkWindow* window) {
  gpointer widget = nullptr;
  if (window != nullptr) gdk_window_get_user_data(window, &widget);
  return static_cast<GtkWidget*>(widget);
}

// The widget a key goes to: the focus of the window it was typed in.
GtkWidget* KeyTarget(GdkEventKey* event) {
  GtkWidget* top = WidgetOf(event->window);
  if (top != nullptr) top = gtk_widget_get_toplevel(top);
  if (top != nullptr && GTK_IS_WINDOW(top)) {
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top))) return focus;
  }
  return top;
}

// The event as a queued message of the vocabulary; false for events the
// filter does not see.
bool MessageOf(GdkEvent* event, TMsg& msg) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
      GdkEventKey* key = &event->key;
      const bool press = event->type == GDK_KEY_PRESS;
      msg.hwnd = KeyTarget(key);
      msg.message = press ? kWmKeyDown : kWmKeyUp;
      msg.wParam = gtk::VirtualKeyFromKeyval(key->keyval);
      msg.lParam = kKeyRepeatOnce | (press ? 0 : kKeyReleaseBits);
      msg.time = key->time;
      return true;
    }
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS: {
      GdkEventButton* button = &event->button;
      if (button->button != GDK_BUTTON_SECONDARY) return false;
      msg.hwnd = WidgetOf(button->window);
      msg.message = event->type == GDK_BUTTON_PRESS ? kWmRButtonDown : kWmRButtonDblClk;
      const auto x = static_cast<std::uint16_t>(static_cast<int>(button->x));
      const auto y = static_cast<std::uint16_t>(static_cast<int>(button->y));
      msg.lParam = static_cast<std::intptr_t>((std::uint32_t{y} << 16) | x);
      msg.time = button->time;
      msg.pt = {static_cast<std::int32_t>(button->x_root),
                static_cast<std::int32_t>(button->y_root)};
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

class GtkEventFilter {
 public:
  static void Handle(GdkEvent* event, gpointer data) {
    auto* application = static_cast<TApplication*>(data);
    TMsg msg;
    if (MessageOf(event, msg)) {
      bool handled = false;
      CallGuarded(application, [&] { application->OnMessage(msg, handled); });
      if (handled) return;
      bool used = false;
      CallGuarded(application, [&] { used = HandleDialogKey(msg); });
      if (used) return;
    }
    gtk_main_do_event(event);
  }
};

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    throw Exception(L"Cannot open the display");
  }
  gdk_event_handler_set(&GtkEventFilter::Handle, this, nullptr);
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !mainForm_->Visible()) mainForm_->Show();
  // Here the work runs as the loop starts, before any event can reach a
  // window: WebKit's processes start beside it, and a page's first request
  // waits for them rather than for this loop.
  RunIdleWork();
  while (!terminated_) gtk_main_iteration_do(TRUE);
}

bool TApplication::ProcessMessage() {
  if (gtk_events_pending() == FALSE && g_main_context_pending(nullptr) == FALSE) return false;
  gtk_main_iteration_do(FALSE);
  return true;
}

void TApplication::Terminate() {
  terminated_ = true;
  // A loop waiting for events must see the flag.
  g_main_context_wakeup(nullptr);
}

void TApplication::ShowException(const Exception& error) {
  NativeWindow owner = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    if (gtk_window_is_active(GTK_WINDOW(at->data)) != FALSE) owner = GTK_WIDGET(at->data);
  }
  g_list_free(windows);
  if (owner == nullptr && mainForm_ != nullptr && mainForm_->HandleAllocated() &&
      mainForm_->Visible()) {
    owner = mainForm_->Handle();
  }
  ShowErrorBox(error, owner);
}

}  // namespace tk
