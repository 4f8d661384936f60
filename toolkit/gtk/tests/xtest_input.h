#pragma once
// Real pointer and key input on the test's X display, through the XTest
// extension (as xdotool sends it). Apart from the tests so that Xlib's macros
// stay out of them. Each call reaches the server before it returns; what the
// program makes of it arrives through its main loop.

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
// Two clicks in a row at one point, as quickly as a double click comes.
void DoubleClickAt(int x, int y, unsigned button);

// Presses the key of `keysym` (a GDK_KEY_ value, which is X's keysym) with
// the modifier keys held, then releases them all, last pressed first.
void TapKey(unsigned keysym, std::initializer_list<unsigned> modifiers = {});

// The pointer's place on the screen as the server has it.
void PointerPosition(int& x, int& y);

}  // namespace tk::gtk::test_support
