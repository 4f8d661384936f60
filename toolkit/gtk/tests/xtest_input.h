#pragma once
// Real pointer and key input on the test's X display, through the XTest
// extension (as xdotool sends it). Apart from the tests so that Xlib's macros
// stay out of them. Each call reaches the server before it returns; what the
// program makes of it arrives through its main loop.

#include <functional>
#include <initializer_list>

namespace tk::gtk::test_support {

// Pointer buttons as X numbers them.
inline constexpr unsigned kLeftButton = 1;
inline constexpr unsigned kMiddleButton = 2;
inline constexpr unsigned kRightButton = 3;

void MovePointerTo(int x, int y);
void PressButton(unsigned button);
void ReleaseButton(unsigned button);

// Moves the pointer to the screen point and presses and releases the left
// button there.
void LeftClickAt(int x, int y);
// The same with any button.
void ClickAt(int x, int y, unsigned button);
// Two clicks in a row at one point, each press and release handled by
// `between` (which runs the main loop) before the next, as a hand gives them
// well within the double-click time.
void DoubleClickAt(int x, int y, unsigned button, const std::function<void()>& between);

// Presses the key of `keysym` (a GDK_KEY_ value, which is X's keysym) with
// the modifier keys held, then releases them all, last pressed first.
void TapKey(unsigned keysym, std::initializer_list<unsigned> modifiers = {});

// The pointer's place on the screen as the server has it.
void PointerPosition(int& x, int& y);

}  // namespace tk::gtk::test_support
