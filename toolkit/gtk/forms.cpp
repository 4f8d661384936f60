// Forms on GTK: a GtkWindow around a GtkLayout that holds the controls.
// Borderless forms are undecorated and move and size through GTK's drags,
// as their hit-test answers ask; a colour-keyed form is shaped by its key.
#include "toolkit/forms.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "toolkit/application.h"
#include "toolkit/embedded_resources.h"
#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/form_tab_order.h"
#include "toolkit/gtk/cairo_owners.h"
#include "toolkit/gtk/colour_key_shape.h"
#include "toolkit/gtk/widget_text.h"
#include "toolkit/std_controls.h"

namespace tk {

namespace {

GtkWindow* WindowOf(TForm& form) {
  return GTK_WINDOW(form.Handle());
}

std::optional<GdkWindowEdge> EdgeOf(int hit) {
  switch (hit) {
    case kHtLeft:
      return GDK_WINDOW_EDGE_WEST;
    case kHtRight:
      return GDK_WINDOW_EDGE_EAST;
    case kHtTop:
      return GDK_WINDOW_EDGE_NORTH;
    case kHtBottom:
      return GDK_WINDOW_EDGE_SOUTH;
    case kHtTopLeft:
      return GDK_WINDOW_EDGE_NORTH_WEST;
    case kHtTopRight:
      return GDK_WINDOW_EDGE_NORTH_EAST;
    case kHtBottomLeft:
      return GDK_WINDOW_EDGE_SOUTH_WEST;
    case kHtBottomRight:
      return GDK_WINDOW_EDGE_SOUTH_EAST;
    default:
      return std::nullopt;
  }
}

const char* CursorNameOf(int hit) {
  switch (hit) {
    case kHtLeft:
    case kHtRight:
      return "ew-resize";
    case kHtTop:
    case kHtBottom:
      return "ns-resize";
    case kHtTopLeft:
    case kHtBottomRight:
      return "nwse-resize";
    case kHtTopRight:
    case kHtBottomLeft:
      return "nesw-resize";
    default:
      return nullptr;
  }
}

// Up for as long as this lives.
class RaisedFlag {
 public:
  explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RaisedFlag() { flag_ = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& flag_;
};

bool IsButton(const TWinControl* control) {
  return dynamic_cast<const TButton*>(control) != nullptr;
}

// A move drag asked for by a press starts once the pointer has gone past
// GTK's drag threshold with the left button held, as GTK's own title bars
// do. The press that begins a double click so moves nothing: a drag already
// under way would put the window back where it was when the button comes
// up, after the double click's handler has sized and placed it anew.
class PendingMoveDrag {
 public:
  static void Arm(GtkWindow* window, int rootX, int rootY) {
    auto* pending = static_cast<PendingMoveDrag*>(g_object_get_data(G_OBJECT(window), kKey));
    if (pending == nullptr) {
      pending = new PendingMoveDrag;
      g_object_set_data_full(G_OBJECT(window), kKey, pending,
                             [](gpointer data) { delete static_cast<PendingMoveDrag*>(data); });
      // The controls under the pointer let its motion go on to the window.
      g_signal_connect(window, "motion-notify-event", G_CALLBACK(&Moved), pending);
    }
    pending->armed_ = true;
    pending->x_ = rootX;
    pending->y_ = rootY;
  }

 private:
  static gboolean Moved(GtkWidget* window, GdkEventMotion* event, gpointer data) {
    auto* pending = static_cast<PendingMoveDrag*>(data);
    if (!pending->armed_) return FALSE;
    if ((event->state & GDK_BUTTON1_MASK) == 0) {
      pending->armed_ = false;  // released without a drag
      return FALSE;
    }
    gint threshold = 8;
    g_object_get(gtk_widget_get_settings(window), "gtk-dnd-drag-threshold", &threshold, nullptr);
    const int dx = static_cast<int>(event->x_root) - pending->x_;
    const int dy = static_cast<int>(event->y_root) - pending->y_;
    if (std::abs(dx) <= threshold && std::abs(dy) <= threshold) return FALSE;
    pending->armed_ = false;
    gtk_window_begin_move_drag(GTK_WINDOW(window), GDK_BUTTON_PRIMARY, pending->x_, pending->y_,
                               event->time);
    return TRUE;
  }

  static constexpr char kKey[] = "tk.pending-move-drag";
  bool armed_ = false;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace

// The window's own signals: closing, moving and activation.
class GtkFormSignals {
 public:
  static void Connect(TForm& form, GtkWidget* window) {
    g_signal_connect(window, "delete-event", G_CALLBACK(&OnDelete), &form);
    g_signal_connect(window, "configure-event", G_CALLBACK(&OnConfigure), &form);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(&OnActive), &form);
  }

 private:
  static gboolean OnDelete(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer data) {
    auto* form = static_cast<TForm*>(data);
    CallGuarded(form, [form] { form->Perform(kWmClose, 0, 0); });
    return TRUE;  // the form decides; the window is not destroyed by GTK
  }

  static gboolean OnConfigure(GtkWidget* window, GdkEventConfigure* /*event*/, gpointer data) {
    auto* form = static_cast<TForm*>(data);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    CallGuarded(form, [&] { form->StoreBounds(x, y, width, height); });
    return FALSE;
  }

  static void OnActive(GObject* window, GParamSpec* /*property*/, gpointer data) {
    auto* form = static_cast<TForm*>(data);
    if (gtk_window_is_active(GTK_WINDOW(window)) != FALSE) {
      CallGuarded(form, [form] { form->FocusActiveControl(); });
    }
  }
};

std::span<const uint8_t> ModuleResources::Load(const std::wstring& name) const {
  const EmbeddedResource* resource = FindEmbeddedResource(name, ResourceKind::kData);
  if (resource == nullptr) throw Exception(L"Resource " + name + L" not found");
  return {resource->data, resource->size};
}

void TForm::SetClientSize(int width, int height) {
  SetBounds(Left(), Top(), width, height);
}

TPoint TForm::FrameSize() const {
  // The desktop's frame lies outside the window GTK gives us.
  return {0, 0};
}

int TForm::ClientWidth() const {
  return Width();
}

int TForm::ClientHeight() const {
  return Height();
}

void TForm::CreateWnd() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* surface = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window), surface);
  gtk_widget_show(surface);
  gtk::SetWidgetText(window, Caption());
  gtk_window_set_decorated(GTK_WINDOW(window), BorderStyle != bsNone ? TRUE : FALSE);
  const bool fixedSize = BorderStyle == bsDialog || BorderStyle == bsSingle;
  gtk_window_set_resizable(GTK_WINDOW(window), fixedSize ? FALSE : TRUE);
  if (BorderStyle == bsDialog) {
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  }
  const bool isMain = Application != nullptr &&
                      (Application->MainForm() == nullptr || Application->MainForm() == this);
  // Other forms stay above the main one and share its taskbar entry, unless
  // they are given one of their own.
  if (!isMain && !OwnTaskBarButton && Application->MainForm()->HandleAllocated()) {
    gtk_window_set_transient_for(GTK_WINDOW(window),
                                 GTK_WINDOW(Application->MainForm()->ExistingHandle()));
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
  }
  AttachWidget(window, surface);
  GtkFormSignals::Connect(*this, window);
  BoundsToWidget();
}

void TForm::BoundsToWidget() {
  GtkWindow* window = GTK_WINDOW(ExistingHandle());
  if (window == nullptr) return;
  if (MinWidth > 0 || MinHeight > 0) {
    GdkGeometry limits{};
    limits.min_width = MinWidth;
    limits.min_height = MinHeight;
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  }
  // A window GTK may not resize takes its size from what it holds.
  if (gtk_window_get_resizable(window) == FALSE) {
    gtk_widget_set_size_request(ClientWidget(), Width(), Height());
  }
  gtk_window_resize(window, std::max(1, Width()), std::max(1, Height()));
  gtk_window_move(window, Left(), Top());
  // GTK sends a move of a shown window to the window manager, and drops it
  // when there is none: the window is moved at once as well.
  if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
      surface != nullptr && gtk_widget_get_visible(GTK_WIDGET(window)) != FALSE) {
    gdk_window_move(surface, Left(), Top());
  }
}

void TForm::ShowOnTaskBar() {
  gtk_window_set_skip_taskbar_hint(WindowOf(*this), FALSE);
}

TRect TForm::WindowBounds() {
  GdkWindow* surface = gtk_widget_get_window(Handle());
  if (surface != nullptr && gtk_widget_get_mapped(Handle()) != FALSE) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(surface, &frame);
    return {frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
  }
  return BoundsRect();
}

void TForm::Minimize() {
  gtk_window_iconify(WindowOf(*this));
}

void TForm::BeginMoveDrag() {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  int x = 0;
  int y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  PendingMoveDrag::Arm(WindowOf(*this), x, y);
}

int TForm::HitTest(int screenX, int screenY) {
  const auto x = static_cast<std::uint16_t>(screenX);
  const auto y = static_cast<std::uint16_t>(screenY);
  return static_cast<int>(
      Perform(kWmNcHitTest, 0, static_cast<MessageLParam>((std::uint32_t{y} << 16) | x)));
}

bool TForm::PointerPressOnSurface(int screenX, int screenY, unsigned button, unsigned time,
                                  bool doublePress) {
  if (button != GDK_BUTTON_PRIMARY || doublePress) return false;
  const int hit = HitTest(screenX, screenY);
  if (hit == kHtCaption) {
    gtk_window_begin_move_drag(WindowOf(*this), static_cast<gint>(button), screenX, screenY, time);
    return true;
  }
  if (std::optional<GdkWindowEdge> edge = EdgeOf(hit)) {
    gtk_window_begin_resize_drag(WindowOf(*this), *edge, static_cast<gint>(button), screenX,
                                 screenY, time);
    return true;
  }
  return false;
}

void TForm::PointerMoveOnSurface(int screenX, int screenY) {
  GdkWindow* surface = gtk_layout_get_bin_window(GTK_LAYOUT(ClientWidget()));
  if (surface == nullptr) return;
  const char* name = CursorNameOf(HitTest(screenX, screenY));
  GdkCursor* cursor =
      name != nullptr ? gdk_cursor_new_from_name(gdk_display_get_default(), name) : nullptr;
  gdk_window_set_cursor(surface, cursor);
  if (cursor != nullptr) g_object_unref(cursor);
}

void TForm::SetVisible(bool visible) {
  TWinControl::SetVisible(visible);
  if (!HandleAllocated()) return;
  GtkWidget* window = Handle();
  if (visible) {
    if (!shownOnce_ && Position == poScreenCenter) CenterOnScreen();
    shownOnce_ = true;
    if (popupParent_ != nullptr) {
      gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(popupParent_->Handle()));
    }
    if (TransparentColor) ShapeByColourKey();
    const bool focusChosen = ActiveControl() != nullptr;
    gtk_widget_show(window);
    if (!focusChosen) FocusFirstStopOverGtksChoice();
    BoundsToWidget();
    BringToFront();
  } else {
    gtk_widget_hide(window);
  }
}

void TForm::FocusFirstStopOverGtksChoice() {
  // GTK gives a window shown without a focus the first of its widgets by
  // place on the screen; among the form's own controls the tab order
  // decides. A widget of someone else's (a browser's page) keeps GTK's
  // choice.
  GtkWidget* chosen = gtk_window_get_focus(WindowOf(*this));
  const std::vector<TWinControl*> stops = TabStops();
  if (chosen == nullptr || stops.empty()) return;
  const auto widgetOf = [](TWinControl* control) {
    GtkWidget* widget = control->Handle();
    return GTK_IS_SCROLLED_WINDOW(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : widget;
  };
  const bool ours = std::any_of(stops.begin(), stops.end(),
                                [&](TWinControl* stop) { return widgetOf(stop) == chosen; });
  if (ours) gtk_window_set_focus(WindowOf(*this), widgetOf(stops.front()));
}

void TForm::ShapeByColourKey() {
  // The form's own painting, its background and pictures, decides the
  // shape: what lies on it in windows of its own is never of the key.
  gtk::CairoSurface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width(), Height()));
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
    throw EOutOfResources(L"Cannot draw window " + Name() + L" to find its shape");
  }
  {
    gtk::CairoContext context(cairo_create(picture.get()));
    PaintWindow(context.get());
  }
  const TColorRef key = ColorToRGB(TransparentColorValue);
  const uint32_t keyRgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  gtk::ShapeByPicture(Handle(), picture.get(), keyRgb);
}

void TForm::BringToFront() {
  if (!HandleAllocated()) return;
  gtk_window_present_with_time(WindowOf(*this), gtk_get_current_event_time());
}

void TForm::CenterOnScreen() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return;
  GdkRectangle screen{};
  gdk_monitor_get_geometry(monitor, &screen);
  SetBounds(screen.x + (screen.width - Width()) / 2, screen.y + (screen.height - Height()) / 2,
            Width(), Height());
}

int TForm::ShowModal() {
  ModalResult = mrNone;
  {
    RaisedFlag modal(inModalLoop_);
    gtk_window_set_modal(WindowOf(*this), TRUE);
    Show();
    while (ModalResult == mrNone && Visible()) {
      if (Application == nullptr || Application->Terminated()) break;
      gtk_main_iteration_do(TRUE);
    }
    if (HandleAllocated()) gtk_window_set_modal(WindowOf(*this), FALSE);
  }
  Hide();
  return ModalResult == mrNone ? mrCancel : ModalResult;
}

void TForm::SetFocusedControl(TWinControl* control) {
  activeControl_ = control;
  // A form behind a modal dialog, or hidden, must not pull the keyboard
  // away from the window the user is in.
  if (control != nullptr && HandleAllocated() && gtk_window_is_active(WindowOf(*this)) != FALSE &&
      control->CanFocus()) {
    control->SetFocus();
  }
}

std::vector<TWinControl*> TForm::TabStops() const {
  std::vector<TWinControl*> all;
  CollectTabOrder(*this, all);
  std::vector<TWinControl*> stops;
  for (TWinControl* control : all) {
    if (!control->CanFocus()) continue;
    GtkWidget* widget = control->ExistingHandle();
    // A list's scrolled frame takes no focus; the list inside does.
    if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    if (widget != nullptr && gtk_widget_get_can_focus(widget) != FALSE) stops.push_back(control);
  }
  return stops;
}

void TForm::SelectNext(TWinControl* current, bool forward) {
  TWinControl* target = NextTabStop(TabStops(), current, forward);
  if (target == nullptr) return;
  GtkWidget* widget = target->Handle();
  if (GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
  gtk_widget_grab_focus(widget);
  // An entry entered from the keyboard has its text selected, as in the
  // system's dialogs (grabbing the focus selects it).
}

bool TForm::DialogKey(TWinControl* target, MessageWParam key) {
  constexpr MessageWParam kTab = 0x09;
  constexpr MessageWParam kEscape = 0x1B;
  if (key != kTab && key != kVkReturn && key != kEscape) return false;
  const auto modifiers = static_cast<GdkModifierType>(
      gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(gdk_display_get_default())));
  if ((modifiers & (GDK_CONTROL_MASK | GDK_MOD1_MASK)) != 0) return false;
  switch (key) {
    case kTab:
      SelectNext(target, (modifiers & GDK_SHIFT_MASK) == 0);
      return true;
    case kVkReturn:
      if (!IsButton(target) || !target->CanFocus()) return false;
      gtk_button_clicked(GTK_BUTTON(target->Handle()));
      return true;
    default:  // escape
      if (BorderStyle != bsDialog) return false;
      Perform(kWmClose, 0, 0);
      return true;
  }
}

bool HandleDialogKey(const TMsg& msg) {
  if (msg.message != kWmKeyDown || msg.hwnd == nullptr) return false;
  auto* widget = static_cast<GtkWidget*>(msg.hwnd);
  TWinControl* target = TWinControl::FromHandle(widget);
  // A list's view lies inside the control's scrolled frame. Widgets the
  // toolkit did not make, a browser's among them, keep their keys.
  GtkWidget* frame = gtk_widget_get_parent(widget);
  if (target == nullptr && frame != nullptr && GTK_IS_SCROLLED_WINDOW(frame)) {
    target = TWinControl::FromHandle(frame);
  }
  if (target == nullptr) return false;
  TForm* form = FormOf(target);
  return form != nullptr && form->DialogKey(target, msg.wParam);
}

void TForm::WndProc(TMessage& message) {
  if (message.Msg == kWmClose) {
    Close();
    return;
  }
  TWinControl::WndProc(message);
}

}  // namespace tk
