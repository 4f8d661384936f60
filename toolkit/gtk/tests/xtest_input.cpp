/*
 * Generates real input through the XTest extension on GDK's default X display. Each call fakes
 * events at CurrentTime and ends with an XSync, so the server has handled them before the call
 * returns; the program sees them only when its main loop next runs. DoubleClickAt hands control to
 * the caller between events so that GTK can take each press and release in turn.
 */
#include "toolkit/gtk/tests/xtest_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <functional>
#include <vector>

namespace tk::gtk::test_support {

namespace {

Display* XDisplay() {
  return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// Sent and seen by the server before the caller goes on.
void Deliver(Display* display) {
  XSync(display, False);
}

KeyCode CodeOf(unsigned keysym) {
  return XKeysymToKeycode(XDisplay(), static_cast<KeySym>(keysym));
}

}  // namespace

void MovePointerTo(int x, int y) {
  Display* display = XDisplay();
  // Screen -1 means the screen the pointer is on now.
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  Deliver(display);
}

void PressButton(unsigned button) {
  Display* display = XDisplay();
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  Deliver(display);
}

void ReleaseButton(unsigned button) {
  Display* display = XDisplay();
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  Deliver(display);
}

void ClickAt(int x, int y, unsigned button) {
  Display* display = XDisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  // A single sync for all three events: motion, press and release reach the server in that order.
  Deliver(display);
}

void LeftClickAt(int x, int y) {
  ClickAt(x, y, kLeftButton);
}

void DoubleClickAt(int x, int y, unsigned button, const std::function<void()>& between) {
  Display* display = XDisplay();
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  Deliver(display);
  // `between` runs four times, after each press and each release, and each of them has already
  // been synced.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    Deliver(display);
    between();
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    Deliver(display);
    between();
  }
}

void TapKey(unsigned keysym, std::initializer_list<unsigned> modifiers) {
  Display* display = XDisplay();
  std::vector<KeyCode> held;
  // With {Control_L, Shift_L} the order is Control down, Shift down, key down, key up, Shift up,
  // Control up.
  for (unsigned modifier : modifiers) held.push_back(CodeOf(modifier));
  for (KeyCode code : held) XTestFakeKeyEvent(display, code, True, CurrentTime);
  const KeyCode key = CodeOf(keysym);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    XTestFakeKeyEvent(display, *it, False, CurrentTime);
  }
  Deliver(display);
}

void PointerPosition(int& x, int& y) {
  Display* display = XDisplay();
  Window root = 0;
  Window child = 0;
  int windowX = 0;
  int windowY = 0;
  unsigned mask = 0;
  // x and y receive the root coordinates; the values relative to the child window and the button
  // mask are not used.
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX, &windowY,
                &mask);
}

}  // namespace tk::gtk::test_support
