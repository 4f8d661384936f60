/*
 * Translates a GDK key value into the key code the toolkit's key messages carry, giving 0 for any
 * key not listed here.
 */
#include "toolkit/gtk/key_codes.h"

#include <gdk/gdkkeysyms.h>

namespace tk::gtk {

std::uintptr_t VirtualKeyFromKeyval(unsigned keyval) {
  // Lower- and upper-case letters give the same upper-case code: GDK_KEY_b and GDK_KEY_B both give
  // 'B'.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  // The function keys run in one unbroken sequence in both numberings: F3 gives 0x70 + 2 = 0x72.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return 0x70 + (keyval - GDK_KEY_F1);
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return 0x08;
    case GDK_KEY_Tab:
    // Shift+Tab arrives as ISO_Left_Tab and gives the plain Tab code; the direction is read from
    // the modifier state instead.
    case GDK_KEY_ISO_Left_Tab:
      return 0x09;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return 0x0D;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return 0x10;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return 0x11;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return 0x12;
    case GDK_KEY_Escape:
      return 0x1B;
    case GDK_KEY_space:
      return 0x20;
    case GDK_KEY_Left:
      return 0x25;
    case GDK_KEY_Up:
      return 0x26;
    case GDK_KEY_Right:
      return 0x27;
    case GDK_KEY_Down:
      return 0x28;
    case GDK_KEY_Delete:
      return 0x2E;
    // Any key not listed, the keypad digits among them, gives 0.
    default:
      return 0;
  }
}

}  // namespace tk::gtk
