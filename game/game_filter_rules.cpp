#include "game/game_filter_rules.h"

namespace game {

namespace {

bool IsCtrlN(const FilterMessage& msg, FilterFacts& facts) {
  return msg.wParam == kVkN && (msg.lParam & 0x80000000u) == 0 && facts.CtrlDown();
}

// Backspace and the arrows stay out of the browser's accelerators; the page
// already has them from the dialog handling. F5 is the window's own reload:
// the control's would load the page a second time.
bool MayTranslate(std::uintptr_t key) {
  return key != kVkBack && key != kVkLeft && key != kVkRight && key != kVkF5;
}

}  // namespace

FilterDecision DecideGameMessage(const FilterMessage& msg, bool handled, FilterFacts& facts) {
  FilterDecision d;
  d.handled = handled;
  // Right-button and context-menu messages pass too: the page's own menu shows.
  if (msg.message != kWmKeyDown) return d;

  if (IsCtrlN(msg, facts) && facts.TargetInBrowser()) {
    // Swallowed before the browser sees it, or the page would open a new
    // browser window of its own.
    d.handled = true;
  } else {
    d.handled = facts.BrowserExists() && facts.PageDialogMessage() == 1;
    if (d.handled) {
      const bool cached = facts.InPlaceObjectSet();
      d.fetchInPlaceObject = !cached && !facts.BrowserBusy();
      // Only the call that fills the object translates. Every key has already
      // reached the page through the dialog handling, so a cached object's
      // accelerators would act on it a second time.
      d.translateAccelerator = d.fetchInPlaceObject && MayTranslate(msg.wParam);
    }
  }

  switch (msg.wParam) {
    case kVkReturn:
      d.handled = false;
      break;
    case kVkF5:
      d.action = FilterAction::faRefreshPage;
      d.handled = true;
      break;
    case kVkF9:
      if (facts.GameStarted()) {
        d.action =
            facts.WindowVisible() ? FilterAction::faHideToTray : FilterAction::faShowFromTray;
        d.handled = true;
      }
      break;
    default:
      break;
  }
  return d;
}

}  // namespace game
