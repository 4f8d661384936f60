// Windowed controls on GTK: each is a GtkLayout (a surface of its own that
// places children where the control says, whatever their size), or a
// widget of GTK's for the standard controls. The widget's signals come back
// to the control as the vocabulary's messages and pointer input.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/graphic_control.h"
#include "toolkit/gtk/widget_text.h"
#include "toolkit/win_control.h"

namespace tk {

namespace {

constexpr char kControlKey[] = "tk.control";

TShiftState ShiftFromState(guint state) {
  TShiftState shift = 0;
  if ((state & GDK_SHIFT_MASK) != 0) shift |= ssShift;
  if ((state & GDK_CONTROL_MASK) != 0) shift |= ssCtrl;
  if ((state & GDK_MOD1_MASK) != 0) shift |= ssAlt;
  if ((state & GDK_BUTTON1_MASK) != 0) shift |= ssLeft;
  if ((state & GDK_BUTTON3_MASK) != 0) shift |= ssRight;
  if ((state & GDK_BUTTON2_MASK) != 0) shift |= ssMiddle;
  return shift;
}

TMouseButton ButtonOf(guint button) {
  switch (button) {
    case GDK_BUTTON_SECONDARY:
      return mbRight;
    case GDK_BUTTON_MIDDLE:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

// The state GDK reports for a release still has the released button down.
bool OtherButtonsHeld(guint state, guint released) {
  guint held = state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK);
  held &= ~(GDK_BUTTON1_MASK << (released - 1));
  return held != 0;
}

// GTK 3 paints on its frame clock; the one way to paint at once, as Repaint
// promises, is the old call, which still does it.
void PaintNow(GdkWindow* surface) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_process_updates(surface, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

// The pointer's place and keys as an event gives them (press, release,
// motion and crossing events carry the same fields).
template <typename Event>
PointerInput InputFrom(const Event& event, PointerInput::Kind kind) {
  PointerInput input;
  input.kind = kind;
  input.shift = ShiftFromState(event.state);
  input.x = static_cast<int>(event.x);
  input.y = static_cast<int>(event.y);
  return input;
}

}  // namespace

// The signal handlers of a control's widgets, each inside the exception
// boundary of its control.
class GtkWindowBridge {
 public:
  static void Attach(TWinControl& control, GtkWidget* outer, GtkWidget* client) {
    control.handle_ = outer;
    control.client_ = client;
    g_object_set_data(G_OBJECT(outer), kControlKey, &control);
    if (client != outer) g_object_set_data(G_OBJECT(client), kControlKey, &control);
    g_signal_connect(outer, "destroy", G_CALLBACK(&OnDestroy), &control);
    if (GTK_IS_LAYOUT(client)) {
      gtk_widget_add_events(client, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                        GDK_LEAVE_NOTIFY_MASK);
      g_signal_connect(client, "draw", G_CALLBACK(&OnDraw), &control);
      g_signal_connect(client, "button-press-event", G_CALLBACK(&OnButtonPress), &control);
      g_signal_connect(client, "button-release-event", G_CALLBACK(&OnButtonRelease), &control);
      g_signal_connect(client, "motion-notify-event", G_CALLBACK(&OnMotion), &control);
      g_signal_connect(client, "enter-notify-event", G_CALLBACK(&OnEnter), &control);
      g_signal_connect(client, "leave-notify-event", G_CALLBACK(&OnLeave), &control);
      g_signal_connect(client, "size-allocate", G_CALLBACK(&OnSizeAllocate), &control);
    }
    g_signal_connect(outer, "focus-in-event", G_CALLBACK(&OnFocusIn), &control);
  }

 private:
  static void OnDestroy(GtkWidget* widget, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    if (control->handle_ != widget) return;
    control->handle_ = nullptr;
    control->client_ = nullptr;
  }

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    // A layout draws once for its frame and once for its surface: the
    // control's picture belongs on the surface.
    if (!gtk_cairo_should_draw_window(cr, gtk_layout_get_bin_window(GTK_LAYOUT(widget)))) {
      return FALSE;
    }
    cairo_t* outer = control->paintContext_;
    control->paintContext_ = cr;
    cairo_save(cr);
    CallGuarded(control, [&] { control->Perform(kWmPaint, 0, 0); });
    cairo_restore(cr);
    control->paintContext_ = outer;
    return FALSE;  // the child widgets are drawn over it
  }

  static gboolean OnButtonPress(GtkWidget* /*widget*/, GdkEventButton* event, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    if (event->type == GDK_3BUTTON_PRESS) return TRUE;
    PointerInput input =
        InputFrom(*event, event->type == GDK_2BUTTON_PRESS ? PointerInput::kDoublePress
                                                           : PointerInput::kPress);
    input.button = ButtonOf(event->button);
    bool used = false;
    CallGuarded(control, [&] {
      used = control->PointerPressOnSurface(static_cast<int>(event->x_root),
                                            static_cast<int>(event->y_root), event->button,
                                            event->time, event->type == GDK_2BUTTON_PRESS);
    });
    if (!used) CallGuarded(control, [&] { control->RoutePointer(input); });
    return TRUE;
  }

  static gboolean OnButtonRelease(GtkWidget* /*widget*/, GdkEventButton* event, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    PointerInput input = InputFrom(*event, PointerInput::kRelease);
    input.button = ButtonOf(event->button);
    input.anyHeld = OtherButtonsHeld(event->state, event->button);
    CallGuarded(control, [&] { control->RoutePointer(input); });
    return TRUE;
  }

  static gboolean OnMotion(GtkWidget* /*widget*/, GdkEventMotion* event, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    const PointerInput input = InputFrom(*event, PointerInput::kMove);
    CallGuarded(control, [&] {
      control->PointerMoveOnSurface(static_cast<int>(event->x_root),
                                    static_cast<int>(event->y_root));
      control->RoutePointer(input);
    });
    return FALSE;
  }

  // GDK gives a pointer that jumps onto the surface (one motion, as XTest
  // and tablets send) to the window it left, and only the crossing to this
  // one: the crossing is where the pointer now is.
  static gboolean OnEnter(GtkWidget* /*widget*/, GdkEventCrossing* event, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    const PointerInput input = InputFrom(*event, PointerInput::kMove);
    CallGuarded(control, [&] { control->RoutePointer(input); });
    return FALSE;
  }

  static gboolean OnLeave(GtkWidget* /*widget*/, GdkEventCrossing* event, gpointer data) {
    // Crossing into a child widget is no leave of the control's own surface.
    if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
    auto* control = static_cast<TWinControl*>(data);
    PointerInput input;
    input.kind = PointerInput::kLeave;
    CallGuarded(control, [&] { control->RoutePointer(input); });
    return FALSE;
  }

  // Each child, and theirs, as the controls say: GtkLayout gives a child at
  // least the theme's minimum for its kind (an entry 34 pixels high), and
  // what the controls change while an ancestor is being allocated (docking,
  // a resize handler) is lost to GTK, which takes no new request from inside
  // an allocation.
  static void GiveChildrenTheirPlaces(GtkWidget* layout) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(layout));
    for (GList* item = children; item != nullptr; item = item->next) {
      auto* child = static_cast<GtkWidget*>(item->data);
      const TWinControl* control = TWinControl::FromHandle(child);
      if (control == nullptr || gtk_widget_get_visible(child) == FALSE) continue;
      gint x = 0;
      gint y = 0;
      gtk_container_child_get(GTK_CONTAINER(layout), child, "x", &x, "y", &y, nullptr);
      GtkAllocation own{x, y, std::max(1, control->Width()), std::max(1, control->Height())};
      GtkAllocation given{};
      gtk_widget_get_allocation(child, &given);
      if (given.x != own.x || given.y != own.y || given.width != own.width ||
          given.height != own.height) {
        gtk_widget_get_preferred_size(child, nullptr, nullptr);  // measured before it is placed
        gtk_widget_size_allocate(child, &own);
      } else if (GTK_IS_LAYOUT(child)) {
        // In place itself, but what it holds may have changed meanwhile.
        GiveChildrenTheirPlaces(child);
      }
    }
    g_list_free(children);
  }

  static void OnSizeAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    if (allocation->width != control->allocatedWidth_ ||
        allocation->height != control->allocatedHeight_) {
      control->allocatedWidth_ = allocation->width;
      control->allocatedHeight_ = allocation->height;
      CallGuarded(control, [&] { control->ClientResized(); });
    }
    GiveChildrenTheirPlaces(widget);
  }

  static gboolean OnFocusIn(GtkWidget* /*widget*/, GdkEventFocus* /*event*/, gpointer data) {
    auto* control = static_cast<TWinControl*>(data);
    CallGuarded(control, [&] {
      if (control->Parent() != nullptr) control->Parent()->FocusEntered(control);
      control->OnEnter(control);
    });
    return FALSE;
  }
};

// ----------------------------------------------------------------- TControl

TPoint TControl::ClientToScreen(TPoint point) const {
  if (parent_ != nullptr) return parent_->ClientToScreen(TPoint{point.x + left_, point.y + top_});
  const auto* window = dynamic_cast<const TWinControl*>(this);
  if (window != nullptr && window->ClientWidget() != nullptr) {
    GdkWindow* surface = gtk_widget_get_window(window->ClientWidget());
    if (surface != nullptr) {
      int x = 0;
      int y = 0;
      gdk_window_get_origin(surface, &x, &y);
      return {point.x + x, point.y + y};
    }
  }
  return point;
}

void TControl::Invalidate() {
  if (parent_ != nullptr && parent_->ClientWidget() != nullptr) {
    gtk_widget_queue_draw_area(parent_->ClientWidget(), left_, top_, width_, height_);
  }
}

void TControl::Repaint() {
  Invalidate();
  if (parent_ != nullptr && parent_->ClientWidget() != nullptr) {
    if (GdkWindow* surface = gtk_widget_get_window(parent_->ClientWidget())) {
      PaintNow(surface);
    }
  }
}

// -------------------------------------------------------------- TWinControl

TWinControl* TWinControl::FromHandle(NativeWindow hwnd) {
  if (hwnd == nullptr) return nullptr;
  return static_cast<TWinControl*>(g_object_get_data(G_OBJECT(hwnd), kControlKey));
}

void TWinControl::AttachWidget(GtkWidget* outer, GtkWidget* client) {
  GtkWindowBridge::Attach(*this, outer, client);
}

void TWinControl::CreateWnd() {
  GtkWidget* layout = gtk_layout_new(nullptr, nullptr);
  gtk_widget_set_can_focus(layout, FALSE);
  AttachWidget(layout, layout);
  BoundsToWidget();
  UpdateFont();
}

void TWinControl::PlaceChild(TWinControl& child) {
  GtkWidget* widget = child.handle_;
  if (client_ == nullptr) Handle();
  GtkWidget* container = client_;
  gtk_widget_set_size_request(widget, std::max(0, child.Width()), std::max(0, child.Height()));
  if (gtk_widget_get_parent(widget) == nullptr) {
    gtk_layout_put(GTK_LAYOUT(container), widget, child.Left(), child.Top());
  } else {
    gtk_layout_move(GTK_LAYOUT(container), widget, child.Left(), child.Top());
  }
  gtk_widget_set_sensitive(widget, child.Enabled() ? TRUE : FALSE);
  if (child.Visible()) {
    gtk_widget_show(widget);
  } else {
    gtk_widget_hide(widget);
  }
}

void TWinControl::DestroyWnd() {
  if (handle_ == nullptr) return;
  GtkWidget* widget = handle_;
  handle_ = nullptr;
  client_ = nullptr;
  gtk_widget_destroy(widget);
}

void TWinControl::UpdateFont() {
  // GTK's own controls draw their text themselves: they are given the
  // control's font through a style of their own. The toolkit's surfaces draw
  // theirs with the font as they paint.
  if (handle_ == nullptr || GTK_IS_LAYOUT(handle_)) return;
  const int pixels = Font().Height < 0 ? -Font().Height : Font().Height;
  const std::string css = "* { font-family: \"Noto Sans CJK SC\", \"" + gtk::Utf8(Font().Name) +
                          "\", sans-serif; font-size: " + std::to_string(pixels > 0 ? pixels : 11) +
                          "px; font-weight: " + (Font().Bold ? "bold" : "normal") + "; }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  GtkStyleContext* style = gtk_widget_get_style_context(handle_);
  constexpr char kKey[] = "tk.font-style";
  if (auto* previous = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(handle_), kKey))) {
    gtk_style_context_remove_provider(style, previous);
  }
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The widget keeps the provider for as long as it lives.
  g_object_set_data_full(G_OBJECT(handle_), kKey, provider, g_object_unref);
}

void TWinControl::DefaultHandler(TMessage& /*message*/) {}

void TWinControl::WndProc(TMessage& message) {
  if (message.Msg == kWmPaint && paintContext_ != nullptr) {
    PaintWindow(paintContext_);
    return;
  }
  DefaultHandler(message);
}

void TWinControl::ClientResized() {
  AlignControls();
  Resize();
}

bool TWinControl::PointerPressOnSurface(int /*screenX*/, int /*screenY*/, unsigned /*button*/,
                                        unsigned /*time*/, bool /*doublePress*/) {
  return false;
}

void TWinControl::PointerMoveOnSurface(int /*screenX*/, int /*screenY*/) {}

void TWinControl::PaintWindow(NativeSurface dc) {
  TCanvas canvas(dc);
  canvas.SetBrushColor(Color());
  canvas.FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  for (TControl* control : controls_) {
    auto* graphic = dynamic_cast<TGraphicControl*>(control);
    if (graphic != nullptr && graphic->Visible()) graphic->PaintOn(dc);
  }
}

void TWinControl::CapturePointer() {
  // GTK holds the pointer for the widget a button was pressed on until it is
  // released: nothing to take.
}

void TWinControl::ReleasePointer() {}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (handle_ != nullptr) BoundsToWidget();
  AlignControls();
}

void TWinControl::BoundsToWidget() {
  if (Parent() != nullptr && Parent()->ClientWidget() != nullptr) Parent()->PlaceChild(*this);
}

int TWinControl::ClientWidth() const {
  return Width();
}

int TWinControl::ClientHeight() const {
  return Height();
}

void TWinControl::SetVisible(bool visible) {
  const bool changed = visible != Visible();
  TControl::SetVisible(visible);
  if (changed && handle_ != nullptr && Parent() != nullptr) {
    if (visible) {
      gtk_widget_show(handle_);
    } else {
      gtk_widget_hide(handle_);
    }
  }
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (handle_ != nullptr) gtk_widget_set_sensitive(handle_, enabled ? TRUE : FALSE);
}

void TWinControl::SetCaption(const std::wstring& caption) {
  TControl::SetCaption(caption);
  if (handle_ != nullptr) gtk::SetWidgetText(handle_, caption);
}

void TWinControl::SetColor(TColor color) {
  TControl::SetColor(color);
  Invalidate();
}

void TWinControl::Invalidate() {
  if (client_ != nullptr) gtk_widget_queue_draw(client_);
}

void TWinControl::Repaint() {
  Invalidate();
  if (client_ != nullptr) {
    if (GdkWindow* surface = gtk_widget_get_window(client_)) {
      PaintNow(surface);
    }
  }
}

void TWinControl::SetFocus() {
  GtkWidget* widget = Handle();
  if (gtk_widget_get_can_focus(widget) != FALSE) {
    gtk_widget_grab_focus(widget);
  } else {
    // A holder of someone else's widget, such as the browser's view, gives
    // the focus to what it holds.
    gtk_widget_child_focus(widget, GTK_DIR_TAB_FORWARD);
  }
}

bool TWinControl::Focused() const {
  if (handle_ == nullptr) return false;
  if (gtk_widget_has_focus(handle_) != FALSE) return true;
  GtkWidget* top = gtk_widget_get_toplevel(handle_);
  GtkWidget* focus = GTK_IS_WINDOW(top) ? gtk_window_get_focus(GTK_WINDOW(top)) : nullptr;
  return focus != nullptr && gtk_widget_is_ancestor(focus, handle_) != FALSE;
}

bool TWinControl::CanFocus() const {
  return handle_ != nullptr && gtk_widget_is_visible(handle_) != FALSE &&
         gtk_widget_is_sensitive(handle_) != FALSE;
}

}  // namespace tk
