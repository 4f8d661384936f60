// The GTK error box, shown for real under Xvfb: its title and text, and
// that while it is up another window of the program takes no press, which
// it takes again once the box is closed.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>

#include "toolkit/gtk/error_box.h"
#include "toolkit/gtk/tests/window_test_support.h"
#include "toolkit/gtk/tests/xtest_input.h"

namespace tk::gtk {
namespace {

using test_support::LeftClickAt;
using test_support::PressCountingWindow;
using test_support::PumpUntil;

GtkWindow* ShownMessageDialog() {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_mapped(window) != FALSE) {
      found = GTK_WINDOW(window);
    }
  }
  g_list_free(windows);
  return found;
}

// What the box showed and what the other window got while it was up; filled
// from inside the box's own loop.
struct WhileUp {
  PressCountingWindow* other = nullptr;
  std::string title;
  std::string text;
  int pressesBeforeClick = -1;
  int pressesAfterClick = -1;
  GtkWindow* box = nullptr;
};

gboolean CloseBox(gpointer data) {
  auto* seen = static_cast<WhileUp*>(data);
  seen->pressesAfterClick = seen->other->Presses();
  gtk_dialog_response(GTK_DIALOG(seen->box), GTK_RESPONSE_OK);
  return FALSE;
}

gboolean LookAtBox(gpointer data) {
  auto* seen = static_cast<WhileUp*>(data);
  seen->box = ShownMessageDialog();
  if (seen->box == nullptr) return TRUE;  // not yet: look again
  seen->title = gtk_window_get_title(seen->box);
  gchar* text = nullptr;
  g_object_get(seen->box, "text", &text, nullptr);
  seen->text = text != nullptr ? text : "";
  g_free(text);
  seen->pressesBeforeClick = seen->other->Presses();
  LeftClickAt(60, 60);  // on the other window, away from the box
  // The click has had ample time to arrive when the box is closed.
  g_timeout_add(500, &CloseBox, seen);
  return FALSE;
}

TEST(GtkErrorBox, IsTitledWithTheExecutableAndTakesEveryOtherWindowsInput) {
  PressCountingWindow other(0, 0, 300, 200);
  gtk_widget_show_all(other.Window());
  ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(other.Window()) != FALSE; }));

  WhileUp seen;
  seen.other = &other;
  g_timeout_add(20, &LookAtBox, &seen);
  ShowErrorBox(Exception(L"Out of memory"), nullptr);

  EXPECT_EQ(seen.title, "error_box_test");
  EXPECT_EQ(seen.text, "Out of memory.");
  EXPECT_EQ(seen.pressesBeforeClick, 0);
  EXPECT_EQ(seen.pressesAfterClick, 0) << "a window behind the box took a press";

  // The same click reaches the window once the box is gone.
  LeftClickAt(60, 60);
  EXPECT_TRUE(PumpUntil([&] { return other.Presses() == 1; }));
}

}  // namespace
}  // namespace tk::gtk
