/*
 * Answers questions about the current input and display state from GDK: held modifier keys from
 * the default display's keymap, the primary or first monitor's work area, and a millisecond tick
 * from GLib's monotonic clock.
 */
#include "toolkit/system_state.h"

#include <gtk/gtk.h>

namespace tk {

namespace {

GdkModifierType ModifierState() {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  return static_cast<GdkModifierType>(gdk_keymap_get_modifier_state(keymap));
}

}  // namespace

bool KeyDown(std::uintptr_t virtualKey) {
  // The modifiers are all the forms ask about; GDK keeps no table of the
  // other keys held.
  switch (virtualKey) {
    case kVkControl:
      return (ModifierState() & GDK_CONTROL_MASK) != 0;
    case 0x10:  // shift
      return (ModifierState() & GDK_SHIFT_MASK) != 0;
    case 0x12:  // alt
      return (ModifierState() & GDK_MOD1_MASK) != 0;
    default:
      return false;
  }
}

bool ControlKeyDown() {
  return KeyDown(kVkControl);
}

TRect WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  // With no monitor at all, the work area is an empty rectangle at the origin.
  if (monitor == nullptr) return {0, 0, 0, 0};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  // Right and bottom lie one past the area: a 1920-pixel-wide area at x = 0 gives right = 1920.
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

std::uint32_t TickCount() {
  // Microseconds divided by 1000 and cut to 32 bits, so the count wraps about every 49.7 days.
  return static_cast<std::uint32_t>(g_get_monotonic_time() / 1000);
}

}  // namespace tk
