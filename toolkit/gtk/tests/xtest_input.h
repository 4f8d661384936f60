#pragma once
// Real pointer input on the test's X display, through the XTest extension (as
// xdotool sends it). Apart from the tests so that Xlib's macros stay out of
// them.

namespace tk::gtk::test_support {

// Moves the pointer to the screen point and presses and releases the left
// button there.
void LeftClickAt(int x, int y);

}  // namespace tk::gtk::test_support
