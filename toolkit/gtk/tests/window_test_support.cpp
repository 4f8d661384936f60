/*
 * Shared helpers for the window tests. PumpUntil, PumpFor and Settle run the default main context
 * in slices that never block, so that tests can wait on GTK without a loop of their own.
 * ReadScreen and ReadPictureFile both go through FromPixbuf into packed 0x00RRGGBB Pixels, and
 * ScreenMismatches compares the two forms. The geometry helpers ask either the X server, as
 * ServerRectOf and AskToClose do, or GTK's allocations, and the window and geometry helpers need a
 * realized widget on an X11 display.
 */
#include "toolkit/gtk/tests/window_test_support.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <sstream>

namespace tk::gtk::test_support {

PressCountingWindow::PressCountingWindow(int x, int y, int width, int height)
    : window_(gtk_window_new(GTK_WINDOW_POPUP)) {
  gtk_window_move(GTK_WINDOW(window_), x, y);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK);
  // `this` is the signal's data, so the handler may only run while this object lives; the
  // destructor destroys the window before the object goes away.
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&Pressed), this);
}

PressCountingWindow::~PressCountingWindow() {
  gtk_widget_destroy(window_);
}

gboolean PressCountingWindow::Pressed(GtkWidget* /*widget*/, GdkEventButton* event, gpointer self) {
  // A double click comes as two presses and a third event of its own.
  if (event->type == GDK_BUTTON_PRESS) ++static_cast<PressCountingWindow*>(self)->presses_;
  return TRUE;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  // The deadline is in microseconds: a timeout of 2000 ms puts `end` 2,000,000 µs ahead. `done` is
  // checked before the deadline, so it runs at least once even with a timeout of 0.
  const gint64 end = g_get_monotonic_time() + gint64{timeoutMs} * 1000;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    // The iteration does not block; when nothing was dispatched, a 5 ms sleep keeps the loop from
    // spinning.
    if (g_main_context_iteration(nullptr, FALSE) == FALSE) g_usleep(5000);
  }
  return true;
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

void StillTheme() {
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, "gtk-cursor-blink",
               FALSE, nullptr);
}

void Settle() {
  // Quiet twice in a row, a little apart: what the server had sent has been
  // read and handled, and what handling it caused too. Bounded all the same.
  const gint64 end = g_get_monotonic_time() + G_USEC_PER_SEC;
  int quiet = 0;
  // Handled work resets the count, so the loop needs two passes in a row with nothing pending,
  // each after a round trip to the server and 10 ms apart. Past one second it ends either way.
  while (quiet < 2 && g_get_monotonic_time() < end) {
    gdk_display_sync(gdk_display_get_default());
    bool handled = false;
    while (g_main_context_pending(nullptr) != FALSE && g_get_monotonic_time() < end) {
      g_main_context_iteration(nullptr, FALSE);
      handled = true;
    }
    quiet = handled ? 0 : quiet + 1;
    g_usleep(10000);
  }
}

std::string Describe(const ScreenRect& r) {
  std::ostringstream text;
  // For {10, 20, 30, 40} this gives "(10, 20) 30 x 40".
  text << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
  return text.str();
}

namespace {

Pixels FromPixbuf(GdkPixbuf* pixbuf) {
  Pixels pixels;
  if (pixbuf == nullptr) return pixels;
  pixels.width = gdk_pixbuf_get_width(pixbuf);
  pixels.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
  pixels.rgb.reserve(static_cast<size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    // Rows are addressed by the rowstride, which can be larger than width times channels.
    const guchar* row = data + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < pixels.width; ++x) {
      const guchar* p = row + static_cast<ptrdiff_t>(x) * channels;
      // The channels {0x12, 0x34, 0x56} pack to 0x123456. Alpha is kept only for 4-channel
      // pixbufs, so `alpha` is empty for pictures without it, and AlphaAt then answers 255.
      pixels.rgb.push_back((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
      if (channels == 4) pixels.alpha.push_back(p[3]);
    }
  }
  return pixels;
}

}  // namespace

Pixels ReadScreen(const ScreenRect& r) {
  // The sync makes sure the server has handled our pending drawing before its pixels are read. A
  // read that fails gives empty Pixels.
  gdk_display_sync(gdk_display_get_default());
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x, r.y, r.width, r.height);
  Pixels pixels = FromPixbuf(pixbuf);
  if (pixbuf != nullptr) g_object_unref(pixbuf);
  return pixels;
}

uint32_t ScreenPixel(int x, int y) {
  return ReadScreen({x, y, 1, 1}).At(0, 0);
}

Pixels ReadPictureFile(const std::string& path) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
  Pixels pixels = FromPixbuf(pixbuf);
  if (pixbuf != nullptr) g_object_unref(pixbuf);
  return pixels;
}

int ScreenMismatches(int x, int y, const Pixels& picture) {
  const Pixels shown = ReadScreen({x, y, picture.width, picture.height});
  if (shown.width != picture.width || shown.height != picture.height) {
    // A size mismatch, such as a failed read that gives a 0 by 0 result, counts as every pixel
    // wrong: 100 for a 10 by 10 picture. Only the colors are compared; alpha is ignored.
    return picture.width * picture.height;
  }
  int wrong = 0;
  for (size_t i = 0; i < shown.rgb.size(); ++i) {
    if (shown.rgb[i] != picture.rgb[i]) ++wrong;
  }
  return wrong;
}

ScreenRect ServerRectOf(GtkWidget* toplevel) {
  GdkWindow* window = gtk_widget_get_window(toplevel);
  // An unrealized widget has no window and gives the all-zero rectangle.
  if (window == nullptr) return {};
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Window xid = gdk_x11_window_get_xid(window);
  Window root = 0;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  XGetGeometry(display, xid, &root, &x, &y, &width, &height, &border, &depth);
  Window child = 0;
  // XGetGeometry's x and y are relative to the parent; they are replaced by the window's origin
  // translated to root coordinates, and only its width and height are kept.
  XTranslateCoordinates(display, xid, root, 0, 0, &x, &y, &child);
  return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

void AskToClose(GtkWidget* toplevel) {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = gdk_x11_window_get_xid(gtk_widget_get_window(toplevel));
  message.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_PROTOCOLS");
  message.xclient.format = 32;
  message.xclient.data.l[0] =
      static_cast<long>(gdk_x11_get_xatom_by_name_for_display(gdkDisplay, "WM_DELETE_WINDOW"));
  message.xclient.data.l[1] = CurrentTime;
  // Sent to the window itself with no event mask, so the message goes to the client that owns the
  // window. The XSync makes sure it has reached the server before the caller pumps the loop. The
  // toplevel must be realized.
  XSendEvent(display, message.xclient.window, False, NoEventMask, &message);
  XSync(display, False);
}

ScreenRect AllocationOnScreen(GtkWidget* widget) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
  int originX = 0;
  int originY = 0;
  if (GdkWindow* window = gtk_widget_get_window(top)) {
    // An unrealized toplevel leaves the origin at (0, 0), so the result is then relative to the
    // toplevel.
    gdk_window_get_origin(window, &originX, &originY);
  }
  return {originX + x, originY + y, gtk_widget_get_allocated_width(widget),
          gtk_widget_get_allocated_height(widget)};
}

ScreenRect AllocationIn(GtkWidget* widget, GtkWidget* ancestor) {
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, ancestor, 0, 0, &x, &y);
  return {x, y, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget)};
}

}  // namespace tk::gtk::test_support
