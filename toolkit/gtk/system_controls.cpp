// The standard controls on GTK: GTK's entry, button, check button and a
// one-column list, and Pango text for panels and labels.
#include <gtk/gtk.h>

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/gtk/pango_text.h"
#include "toolkit/gtk/widget_text.h"
#include "toolkit/std_controls.h"

namespace tk {

namespace {

// Caption text centred or from the top left corner, in the control's font.
void DrawCaption(TCanvas& canvas, TFont& font, const std::wstring& text, const TRect& box,
                 bool centred) {
  // Sets the font and transparent text on the canvas itself, so both stay in effect after the
  // call.
  canvas.SetFont(font);
  canvas.SetTransparentText(true);
  int x = box.left;
  int y = box.top;
  if (centred) {
    const TPoint size = canvas.TextExtent(text);
    // A box 100 pixels wide with text 40 wide gives x = left + 30; text wider than the box gives a
    // negative offset, so it starts left of the box.
    x = box.left + (box.Width() - size.x) / 2;
    y = box.top + (box.Height() - size.y) / 2;
  }
  canvas.TextOut(x, y, text);
}

// A check box of the layouts is 17 pixels high, the system's classic size:
// the theme's padding above and below would leave its indicator less than
// the indicator's own minimum.
void WithoutVerticalPadding(GtkWidget* widget) {
  GtkCssProvider* css = gtk_css_provider_new();
  // Only vertical padding is zeroed, at application priority, so this rule overrides the theme's
  // own padding.
  gtk_css_provider_load_from_data(css, "* { padding-top: 0; padding-bottom: 0; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);  // the style context holds it
}

GtkWidget* ListView(GtkWidget* scrolled) {
  // Relies on TListBox::CreateWnd having made the tree view the scrolled window's only child.
  return gtk_bin_get_child(GTK_BIN(scrolled));
}

}  // namespace

// ------------------------------------------------------------------ TPanel

void TPanel::PaintWindow(NativeSurface dc) {
  // The base paint comes first, so the caption is drawn over it.
  TWinControl::PaintWindow(dc);
  if (ShowCaption && !Caption().empty()) {
    TCanvas canvas(dc);
    DrawCaption(canvas, Font(), Caption(), TRect{0, 0, ClientWidth(), ClientHeight()}, true);
  }
}

// ------------------------------------------------------------------ TLabel

void TLabel::AdjustSize() {
  // A wrapped label keeps the size it was given, because its height depends on its width.
  if (!AutoSize || WordWrap) return;
  TCanvas canvas;
  canvas.SetFont(Font());
  const TPoint size = canvas.TextExtent(Caption());
  // Bounds are set only when the measured size differs, so an unchanged caption causes no
  // re-layout.
  if (size.x != Width() || size.y != Height()) SetBounds(Left(), Top(), size.x, size.y);
}

void TLabel::Paint() {
  const TRect r{0, 0, Width(), Height()};
  if (!Transparent) {
    Canvas().SetBrushColor(Color());
    Canvas().FillRect(r);
  }
  if (WordWrap) {
    // Wrapped text goes through Pango at the label's width; otherwise the caption is drawn as one
    // line from the top left corner.
    gtk::DrawWrappedText(Canvas().Handle(), Font(), Caption(), Width(), Height());
  } else {
    DrawCaption(Canvas(), Font(), Caption(), r, false);
  }
}

// ------------------------------------------------------------------- TEdit

void TEdit::CreateWnd() {
  GtkWidget* entry = gtk_entry_new();
  // A one-character width keeps the entry's size request small, so the bounds set afterwards
  // decide its width.
  gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
  AttachWidget(entry, entry);
  UpdateFont();
  // The caption becomes the initial text; after this, Text reads from the widget.
  gtk::SetWidgetText(entry, Caption());
  g_signal_connect(entry, "changed", G_CALLBACK(+[](GtkEditable*, gpointer data) {
                     auto* edit = static_cast<TEdit*>(data);
                     CallGuarded(edit, [edit] { edit->OnChange(edit); });
                   }),
                   this);
  BoundsToWidget();
}

std::wstring TEdit::Text() const {
  // Before the widget exists, the caption stands in for the text.
  if (!HandleAllocated()) return Caption();
  return gtk::Wide(gtk_entry_get_text(GTK_ENTRY(ExistingHandle())));
}

// ----------------------------------------------------------------- TButton

void TButton::CreateWnd() {
  GtkWidget* button = gtk_button_new_with_label(gtk::Utf8(Caption()).c_str());
  AttachWidget(button, button);
  UpdateFont();
  g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                     auto* self = static_cast<TButton*>(data);
                     CallGuarded(self, [self] { self->Click(); });
                   }),
                   this);
  BoundsToWidget();
}

// --------------------------------------------------------------- TCheckBox

void TCheckBox::CreateWnd() {
  GtkWidget* box = gtk_check_button_new_with_label(gtk::Utf8(Caption()).c_str());
  // The stored state is applied at creation, so SetChecked called before the widget exists still
  // takes effect.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(box), checked_ ? TRUE : FALSE);
  WithoutVerticalPadding(box);
  AttachWidget(box, box);
  UpdateFont();
  BoundsToWidget();
}

bool TCheckBox::Checked() const {
  if (!HandleAllocated()) return checked_;
  // Once the widget exists it is the truth, because checked_ does not follow the user's clicks.
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(ExistingHandle())) != FALSE;
}

void TCheckBox::SetChecked(bool checked) {
  checked_ = checked;
  if (HandleAllocated()) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Handle()), checked ? TRUE : FALSE);
  }
}

// ---------------------------------------------------------------- TListBox

void TListBox::CreateWnd() {
  // The store has a single string column, which both the renderer and Item read as column 0.
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  g_object_unref(store);  // the view holds it
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "", text, "text", 0,
                                              nullptr);
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_widget_show(view);
  // The scrolled window is the handle; ListView recovers the tree view inside it.
  AttachWidget(scrolled, scrolled);
  UpdateFont();
  BoundsToWidget();
}

void TListBox::AddItem(const std::wstring& text) {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(ListView(Handle())));
  GtkTreeIter row;
  gtk_list_store_append(GTK_LIST_STORE(model), &row);
  gtk_list_store_set(GTK_LIST_STORE(model), &row, 0, gtk::Utf8(text).c_str(), -1);
}

int TListBox::Count() {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(ListView(Handle())));
  // A null parent counts top-level rows, which here are all the rows.
  return gtk_tree_model_iter_n_children(model, nullptr);
}

std::wstring TListBox::Item(int index) {
  GtkTreeModel* model = gtk_tree_view_get_model(GTK_TREE_VIEW(ListView(Handle())));
  GtkTreeIter row;
  // A negative index is rejected before the lookup, and an index past the end makes the lookup
  // fail; both throw.
  if (index < 0 || gtk_tree_model_iter_nth_child(model, &row, nullptr, index) == FALSE) {
    throw Exception(L"List index out of bounds");
  }
  gchar* text = nullptr;
  // The string comes back as a copy, which is freed once it has been converted.
  gtk_tree_model_get(model, &row, 0, &text, -1);
  std::wstring item = gtk::Wide(text);
  g_free(text);
  return item;
}

}  // namespace tk
