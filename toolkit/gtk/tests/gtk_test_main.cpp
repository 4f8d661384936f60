// Main of the GTK widgetset's window tests: GTK needs a display before any
// test makes a window.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (gtk_init_check(&argc, &argv) == FALSE) {
    std::fprintf(stderr, "no display: run under Xvfb (xvfb-run -a)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
