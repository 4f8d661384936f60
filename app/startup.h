#pragma once
// Start-up in its fixed order, and the guarded run around it.

namespace app {

// Initialises the application object, asks for the build's document mode
// (if any), and creates the launcher, the main window.
void CreateLauncher();
// Then the cache dialog and the game window, in that order.
void CreateDialogAndGameWindow();
// Both steps at once: the three windows in their order.
void CreateWindows();

// The whole run: the application object, the launcher, the message loop, in
// which the other two windows are made as soon as it is first idle, and the
// display of whatever escapes them. A window that cannot be made ends the
// run after its error is shown. Always returns 0.
int RunProgram();

}  // namespace app
