#pragma once
// Start-up in its fixed order, and the guarded run around it.

namespace app {

// Initialises the application object, asks for the build's document mode
// (if any), and creates the three windows: the launcher (the main window),
// the cache dialog, the game window.
void CreateWindows();

// The whole run: the application object, CreateWindows, the message loop,
// and the display of whatever escapes them. Always returns 0.
int RunProgram();

}  // namespace app
