#include "toolkit/gtk/error_box.h"

#include "toolkit/error_box.h"

#include <unistd.h>

#include <array>

#include "toolkit/exception_text.h"
#include "toolkit/layout_parser.h"
#include "toolkit/text_encoding.h"

namespace tk::gtk {

std::wstring ExecutableTitle() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return TitleFromModulePath(
      WideFromUtf8(std::string_view(path.data(), static_cast<size_t>(length))));
}

void ShowErrorBox(const Exception& error, GtkWindow* owner) {
  const std::string text = Utf8FromWide(ExceptionDisplayText(error.Message()));
  const std::string title = Utf8FromWide(ExecutableTitle());
  // A modal window takes the input of every window of its group, which is
  // the whole program unless a window was given a group of its own.
  GtkWidget* box = gtk_message_dialog_new(owner, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  // Over its owner, or in the middle of the screen, as the system's box is.
  gtk_window_set_position(GTK_WINDOW(box),
                          owner != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace tk::gtk

namespace tk {

std::wstring ExecutableTitle() {
  return gtk::ExecutableTitle();
}

void ShowErrorBox(const Exception& error, NativeWindow owner) {
  GtkWidget* top = owner != nullptr ? gtk_widget_get_toplevel(owner) : nullptr;
  gtk::ShowErrorBox(error, top != nullptr && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr);
}

}  // namespace tk
