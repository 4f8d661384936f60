#include "browser/webkit/popup_window.h"

namespace browser {

namespace {

// The features of window.open that WebKit hands on: where and how large.
// Tool, menu and status bars a GTK window has none of anyway.
void ShowInWindow(WebKitWebView* view, gpointer /*data*/) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view);
  GdkRectangle geometry{};
  webkit_window_properties_get_geometry(properties, &geometry);
  const int width = geometry.width > 0 ? geometry.width : 800;
  const int height = geometry.height > 0 ? geometry.height : 600;
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  if (geometry.x != 0 || geometry.y != 0)
    gtk_window_move(GTK_WINDOW(window), geometry.x, geometry.y);
  gtk_window_set_resizable(GTK_WINDOW(window), webkit_window_properties_get_resizable(properties));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_object_bind_property(view, "title", window, "title", G_BINDING_SYNC_CREATE);
  gtk_widget_show_all(window);
}

void CloseWindow(WebKitWebView* view, gpointer /*data*/) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
  gtk_widget_destroy(GTK_IS_WINDOW(window) ? window : GTK_WIDGET(view));
}

GtkWidget* CreateNested(WebKitWebView* opener, WebKitNavigationAction* /*action*/,
                        gpointer /*data*/) {
  return CreatePopupView(opener);
}

}  // namespace

GtkWidget* CreatePopupView(WebKitWebView* opener) {
  GtkWidget* view = webkit_web_view_new_with_related_view(opener);
  webkit_web_view_set_settings(WEBKIT_WEB_VIEW(view), webkit_web_view_get_settings(opener));
  g_signal_connect(view, "ready-to-show", G_CALLBACK(&ShowInWindow), nullptr);
  g_signal_connect(view, "close", G_CALLBACK(&CloseWindow), nullptr);
  // A page in the new window may open windows of its own.
  g_signal_connect(view, "create", G_CALLBACK(&CreateNested), nullptr);
  return view;
}

}  // namespace browser
