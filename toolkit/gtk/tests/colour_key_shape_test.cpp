// A colour-keyed window on X11, with real pointer input through XTest: a
// press on a keyed pixel reaches the window below it, a press on a solid
// pixel the keyed window itself.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/gtk/colour_key_shape.h"
#include "toolkit/gtk/tests/window_test_support.h"
#include "toolkit/gtk/tests/xtest_input.h"

namespace tk::gtk {
namespace {

using test_support::LeftClickAt;
using test_support::PressCountingWindow;
using test_support::PumpUntil;

constexpr uint32_t kKey = 0x00FFFF;  // aqua, the launcher's key colour

// Paints its left half in the key colour and its right half solid.
gboolean DrawHalfKeyed(GtkWidget* widget, cairo_t* cr, gpointer /*data*/) {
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

TEST(ColourKeyShape, PressesOnKeyedPixelsFallThroughToTheWindowBelow) {
  PressCountingWindow below(0, 0, 600, 400);
  gtk_widget_show_all(below.Window());
  PressCountingWindow keyed(100, 100, 200, 100);
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(&DrawHalfKeyed), nullptr);
  gtk_container_add(GTK_CONTAINER(keyed.Window()), area);
  gtk_widget_show_all(keyed.Window());
  ASSERT_TRUE(PumpUntil([&] {
    return gtk_widget_get_mapped(keyed.Window()) != FALSE &&
           gtk_widget_get_allocated_width(area) == 200;
  }));

  ShapeByColourKey(keyed.Window(), kKey);
  gdk_display_sync(gdk_display_get_default());  // the server has the shape

  LeftClickAt(150, 150);  // the keyed left half
  EXPECT_TRUE(PumpUntil([&] { return below.Presses() == 1; })) << "the window below got no press";
  EXPECT_EQ(keyed.Presses(), 0);

  LeftClickAt(250, 150);  // the solid right half
  EXPECT_TRUE(PumpUntil([&] { return keyed.Presses() == 1; })) << "the keyed window got no press";
  EXPECT_EQ(below.Presses(), 1);
}

}  // namespace
}  // namespace tk::gtk
