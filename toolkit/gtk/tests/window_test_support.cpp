#include "toolkit/gtk/tests/window_test_support.h"

namespace tk::gtk::test_support {

PressCountingWindow::PressCountingWindow(int x, int y, int width, int height)
    : window_(gtk_window_new(GTK_WINDOW_POPUP)) {
  gtk_window_move(GTK_WINDOW(window_), x, y);
  gtk_window_resize(GTK_WINDOW(window_), width, height);
  gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(window_, "button-press-event", G_CALLBACK(&Pressed), this);
}

PressCountingWindow::~PressCountingWindow() {
  gtk_widget_destroy(window_);
}

gboolean PressCountingWindow::Pressed(GtkWidget* /*widget*/, GdkEventButton* /*event*/,
                                      gpointer self) {
  ++static_cast<PressCountingWindow*>(self)->presses_;
  return TRUE;
}

bool PumpUntil(const std::function<bool()>& done) {
  const gint64 end = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    if (g_main_context_iteration(nullptr, FALSE) == FALSE) g_usleep(5000);
  }
  return true;
}

}  // namespace tk::gtk::test_support
