#pragma once
// What the GTK widgetset's window tests share: a window that counts the
// presses it gets, the main loop run until something holds, the screen's
// pixels, pictures read from their files, and where windows and widgets
// really are.

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tk::gtk::test_support {

// A borderless window at a fixed place that counts the presses it receives.
class PressCountingWindow {
 public:
  PressCountingWindow(int x, int y, int width, int height);
  ~PressCountingWindow();
  PressCountingWindow(const PressCountingWindow&) = delete;
  PressCountingWindow& operator=(const PressCountingWindow&) = delete;

  GtkWidget* Window() const { return window_; }
  int Presses() const { return presses_; }

 private:
  static gboolean Pressed(GtkWidget* widget, GdkEventButton* event, gpointer self);

  GtkWidget* window_;
  int presses_ = 0;
};

// Runs the main loop until `done` holds or `timeoutMs` have passed; true
// when it held.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 2000);

// How long a test waits for a tray or notifier host that it started to come
// up: a loaded machine can take many seconds, and the wait ends as soon as
// the host is there.
inline constexpr int kHostStartMs = 30000;

// Runs the main loop for `ms`, handling whatever comes meanwhile.
void PumpFor(int ms);

// No animations and no blinking caret: the theme's transitions keep the main
// loop busy for a while after every change, and each wait for it to fall
// quiet long. What shows at rest is the same.
void StillTheme();

// Lets the server deliver what it has for us and runs the main loop until
// nothing is left to handle.
void Settle();

// A rectangle in screen coordinates.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRect&) const = default;
};
std::string Describe(const ScreenRect& r);

// Pixels as 0x00RRGGBB, rows top-down; a picture with an alpha channel has
// its alpha values too.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  std::vector<uint8_t> alpha;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  uint8_t AlphaAt(int x, int y) const {
    return alpha.empty() ? 255 : alpha[static_cast<size_t>(y) * width + x];
  }
};

// What the screen shows in the rectangle, read from the root window.
Pixels ReadScreen(const ScreenRect& r);
uint32_t ScreenPixel(int x, int y);

// A picture file as an image library reads it; empty when it cannot.
Pixels ReadPictureFile(const std::string& path);

// How many pixels of the screen at (x, y) differ from the picture's, over
// the picture's size.
int ScreenMismatches(int x, int y, const Pixels& picture);

// A top-level window's rectangle as the X server has it.
ScreenRect ServerRectOf(GtkWidget* toplevel);

// Asks a top-level window to close as a window manager's close button does:
// the WM_DELETE_WINDOW message of the window's protocols.
void AskToClose(GtkWidget* toplevel);

// A widget's allocation in screen coordinates: where GTK draws it.
ScreenRect AllocationOnScreen(GtkWidget* widget);
// A widget's allocation in the coordinates of an ancestor's own surface.
ScreenRect AllocationIn(GtkWidget* widget, GtkWidget* ancestor);

}  // namespace tk::gtk::test_support
