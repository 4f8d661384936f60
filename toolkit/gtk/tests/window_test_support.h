#pragma once
// What the GTK widgetset's window tests share: a window that counts the
// presses it gets, and a main loop run until something holds.

#include <gtk/gtk.h>

#include <functional>

namespace tk::gtk::test_support {

// A borderless window at a fixed place that counts the presses it receives.
class PressCountingWindow {
 public:
  PressCountingWindow(int x, int y, int width, int height);
  ~PressCountingWindow();
  PressCountingWindow(const PressCountingWindow&) = delete;
  PressCountingWindow& operator=(const PressCountingWindow&) = delete;

  GtkWidget* Window() const { return window_; }
  int Presses() const { return presses_; }

 private:
  static gboolean Pressed(GtkWidget* widget, GdkEventButton* event, gpointer self);

  GtkWidget* window_;
  int presses_ = 0;
};

// Runs the main loop until `done` holds or two seconds have passed; true
// when it held.
bool PumpUntil(const std::function<bool()>& done);

}  // namespace tk::gtk::test_support
