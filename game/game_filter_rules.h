#pragma once
// Decisions of the game window's application message filter (TForm2::AEMessage).
// The filter runs for every queued message of the run, so for anything but a
// key-down it looks at the message number alone; the facts it needs about the
// window and the browser are asked for only when a rule gets to them.

#include <cstdint>

#include "toolkit/vocabulary.h"

namespace game {

// The filter decides in the toolkit's codes.
using tk::kVkBack;
using tk::kVkF5;
using tk::kVkF9;
using tk::kVkLeft;
using tk::kVkN;
using tk::kVkReturn;
using tk::kVkRight;
using tk::kWmKeyDown;

struct FilterMessage {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::uint32_t lParam = 0;  // low 32 bits; bit 31 is the key's transition state
};

// Answers the filter may ask for, in the order it asks. PageDialogMessage has
// effects (it delivers the key) and BrowserBusy may raise, so the order and
// whether they are asked at all matter.
class FilterFacts {
 public:
  virtual ~FilterFacts() = default;
  virtual bool CtrlDown() = 0;
  // The message's window is the game browser control's window or inside it.
  virtual bool TargetInBrowser() = 0;
  virtual bool BrowserExists() = 0;
  // The system's dialog-message answer (ANSI form) on the browser control's
  // window with this message.
  virtual int PageDialogMessage() = 0;
  virtual bool InPlaceObjectSet() = 0;
  virtual bool BrowserBusy() = 0;
  virtual bool GameStarted() = 0;
  virtual bool WindowVisible() = 0;

 protected:
  FilterFacts() = default;
  FilterFacts(const FilterFacts&) = default;
  FilterFacts& operator=(const FilterFacts&) = default;
};

enum class FilterAction {
  faNone,
  faRefreshPage,
  faHideToTray,    // hide the window, then show the tray icon
  faShowFromTray,  // show the window, then hide the tray icon
};

struct FilterDecision {
  bool handled = false;
  // Fetch the browser's in-place active object and keep it in FInPlaceObject.
  bool fetchInPlaceObject = false;
  // Pass the message to FInPlaceObject's accelerator translation, if the object
  // is set once any fetch is done; before the window action.
  bool translateAccelerator = false;
  FilterAction action = FilterAction::faNone;
  bool operator==(const FilterDecision&) const = default;
};

FilterDecision DecideGameMessage(const FilterMessage& msg, bool handled, FilterFacts& facts);

}  // namespace game
