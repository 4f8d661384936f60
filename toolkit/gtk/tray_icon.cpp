// The tray icon on GTK: a StatusNotifierItem where the desktop's
// notification area hosts them, else a status icon in the XEmbed system tray
// (which trayer and most X11 panels host).
#include <gtk/gtk.h>

#include "toolkit/embedded_resources.h"
#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/gtk/status_notifier_item.h"
#include "toolkit/gtk/widget_text.h"
#include "toolkit/menus.h"
#include "toolkit/tray_icon.h"

namespace tk {

namespace {

// The loader scales every decoded icon to 16 by 16 pixels.
constexpr int kIconSize = 16;

// Decodes icon data in the ICO format. The loader owns the pixbuf it makes, so the pixbuf gets a
// reference of its own before the loader is unreffed; the caller owns that reference. A failed
// write or close gives nullptr.
GdkPixbuf* PixbufFromIcon(const EmbeddedResource& icon) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("ico", nullptr);
  if (loader == nullptr) return nullptr;
  gdk_pixbuf_loader_set_size(loader, kIconSize, kIconSize);
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, icon.data, icon.size, nullptr) != FALSE &&
      gdk_pixbuf_loader_close(loader, nullptr) != FALSE) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf != nullptr) g_object_ref(pixbuf);
  } else {
    // The loader is closed even after a failed write, before it is unreffed.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) {}

TTrayIcon::~TTrayIcon() {
  // RemoveIcon drops the notifier item or status icon first; only then is the loaded pixbuf's
  // reference released.
  RemoveIcon();
  if (pixbuf_ != nullptr) g_object_unref(pixbuf_);
}

void TTrayIcon::LoadIcon(const std::wstring& resourceName) {
  const EmbeddedResource* icon = FindEmbeddedResource(resourceName, ResourceKind::kIcon);
  GdkPixbuf* pixbuf = icon != nullptr ? PixbufFromIcon(*icon) : nullptr;
  // The exception comes before pixbuf_ is touched, so a failed load keeps the icon already loaded.
  if (pixbuf == nullptr) throw Exception(L"Icon " + resourceName + L" not found");
  if (pixbuf_ != nullptr) g_object_unref(pixbuf_);
  pixbuf_ = pixbuf;
  if (statusIcon_ != nullptr) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_status_icon_set_from_pixbuf(static_cast<GtkStatusIcon*>(statusIcon_), pixbuf);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
}

void TTrayIcon::AddIcon() {
  // The notifier item is used when a watcher is on the bus; otherwise a status icon is created for
  // the XEmbed tray.
  if (gtk::StatusNotifierItem::WatcherPresent()) {
    gtk::StatusNotifierItem::Handlers handlers;
    handlers.activate = [this] { CallGuarded(this, [this] { OnClick(this); }); };
    handlers.contextMenu = [this](int x, int y) {
      if (PopupMenu != nullptr) CallGuarded(this, [this, x, y] { PopupMenu->Popup(x, y); });
    };
    // The menu as it stands now, for hosts that draw it themselves.
    std::vector<TMenuItem*> shown;
    // Only visible items are kept, and their captions go into menuItems in the same order, so an
    // index chosen by the host selects the matching entry in `shown`.
    if (PopupMenu != nullptr) {
      for (TMenuItem* item : PopupMenu->Items()) {
        if (item->Visible) shown.push_back(item);
      }
    }
    for (TMenuItem* item : shown) handlers.menuItems.push_back(gtk::Utf8(item->Caption));
    handlers.menuItemChosen = [this, shown](std::size_t index) {
      // `shown` is captured by copy in the handler; an index at or past its size is ignored.
      if (index < shown.size()) CallGuarded(this, [&] { shown[index]->Click(); });
    };
    // notifierItem_ owns the item from here; RemoveIcon deletes it.
    notifierItem_ = new gtk::StatusNotifierItem(gtk::Utf8(Hint), static_cast<GdkPixbuf*>(pixbuf_),
                                                std::move(handlers));
    return;
  }
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkStatusIcon* icon = pixbuf_ != nullptr
                            ? gtk_status_icon_new_from_pixbuf(static_cast<GdkPixbuf*>(pixbuf_))
                            : gtk_status_icon_new_from_icon_name("application-x-executable");
  gtk_status_icon_set_tooltip_text(icon, gtk::Utf8(Hint).c_str());
  gtk_status_icon_set_title(icon, gtk::Utf8(Hint).c_str());
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(icon, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer data) {
                     auto* self = static_cast<TTrayIcon*>(data);
                     CallGuarded(self, [self] { self->OnClick(self); });
                   }),
                   this);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer data) {
                     auto* self = static_cast<TTrayIcon*>(data);
                     if (self->PopupMenu == nullptr) return;
                     int x = 0;
                     int y = 0;
                     GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
                     // The menu opens where the pointer is at the time of the signal, in screen
                     // coordinates.
                     gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
                     CallGuarded(self, [self, x, y] { self->PopupMenu->Popup(x, y); });
                   }),
                   this);
  statusIcon_ = icon;
}

void TTrayIcon::RemoveIcon() {
  // Deleting a null pointer does nothing, so RemoveIcon can be called when no icon was added, or a
  // second time.
  delete static_cast<gtk::StatusNotifierItem*>(notifierItem_);
  notifierItem_ = nullptr;
  if (statusIcon_ == nullptr) return;
  auto* icon = static_cast<GtkStatusIcon*>(statusIcon_);
  // statusIcon_ is cleared first; the icon is then hidden, its handlers that carry `this` are
  // disconnected, and the reference taken at creation is released.
  statusIcon_ = nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_visible(icon, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_handlers_disconnect_by_data(icon, this);
  g_object_unref(icon);
}

}  // namespace tk
