// A colour-keyed window on X11, with real pointer input through XTest: a
// press on a keyed pixel reaches the window below it, a press on a solid
// pixel the keyed window itself.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "toolkit/gtk/colour_key_shape.h"
#include "toolkit/gtk/tests/xtest_input.h"

namespace tk::gtk {
namespace {

constexpr uint32_t kKey = 0x00FFFF;  // aqua, the launcher's key colour

// A borderless window at a fixed place that counts the presses it receives.
struct PressCountingWindow {
  PressCountingWindow(int x, int y, int width, int height) {
    window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(window), x, y);
    gtk_window_resize(GTK_WINDOW(window), width, height);
    gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(window, "button-press-event", G_CALLBACK(&Pressed), this);
  }
  ~PressCountingWindow() { gtk_widget_destroy(window); }
  PressCountingWindow(const PressCountingWindow&) = delete;
  PressCountingWindow& operator=(const PressCountingWindow&) = delete;

  static gboolean Pressed(GtkWidget*, GdkEventButton*, gpointer self) {
    ++static_cast<PressCountingWindow*>(self)->presses;
    return TRUE;
  }

  GtkWidget* window = nullptr;
  int presses = 0;
};

// Paints its left half in the key colour and its right half solid.
gboolean DrawHalfKeyed(GtkWidget* widget, cairo_t* cr, gpointer) {
  const double width = gtk_widget_get_allocated_width(widget);
  const double height = gtk_widget_get_allocated_height(widget);
  cairo_set_source_rgb(cr, 0.0, 1.0, 1.0);
  cairo_rectangle(cr, 0, 0, width / 2, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.5, 0.1, 0.0);
  cairo_rectangle(cr, width / 2, 0, width / 2, height);
  cairo_fill(cr);
  return TRUE;
}

// Runs the main loop until `done` holds or two seconds have passed.
template <typename Done>
bool PumpUntil(Done done) {
  const gint64 end = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
  }
  return true;
}

TEST(ColourKeyShape, PressesOnKeyedPixelsFallThroughToTheWindowBelow) {
  PressCountingWindow below(0, 0, 600, 400);
  gtk_widget_show_all(below.window);
  PressCountingWindow keyed(100, 100, 200, 100);
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(&DrawHalfKeyed), nullptr);
  gtk_container_add(GTK_CONTAINER(keyed.window), area);
  gtk_widget_show_all(keyed.window);
  ASSERT_TRUE(PumpUntil([&] {
    return gtk_widget_get_mapped(keyed.window) && gtk_widget_get_allocated_width(area) == 200;
  }));

  ShapeByColourKey(keyed.window, kKey);
  gdk_display_sync(gdk_display_get_default());  // the server has the shape

  test_support::LeftClickAt(150, 150);  // the keyed left half
  EXPECT_TRUE(PumpUntil([&] { return below.presses == 1; })) << "the window below got no press";
  EXPECT_EQ(keyed.presses, 0);

  test_support::LeftClickAt(250, 150);  // the solid right half
  EXPECT_TRUE(PumpUntil([&] { return keyed.presses == 1; })) << "the keyed window got no press";
  EXPECT_EQ(below.presses, 1);
}

}  // namespace
}  // namespace tk::gtk

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no display: run under Xvfb\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
