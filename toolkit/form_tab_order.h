#pragma once
// The walk over a form's controls that its keyboard interface shares across
// platforms.

#include <vector>

#include "toolkit/win_control.h"

namespace tk {

class TForm;

// Whether `control` is still `root` or lies inside it (compares addresses
// only, so a freed control is simply not found).
bool ContainsControl(const TWinControl& root, const TControl* control);

// The windowed controls inside `parent` in tab order, depth first: by tab
// order number, unnumbered ones after the numbered in the order they came.
void CollectTabOrder(const TWinControl& parent, std::vector<TWinControl*>& out);

// The stop after `current` in `stops` (before it, going back), wrapping
// round; the first (or last) when `current` is none of them; null when there
// are no stops.
TWinControl* NextTabStop(const std::vector<TWinControl*>& stops, const TWinControl* current,
                         bool forward);

// The form at the top of the control's parents, if it is one.
TForm* FormOf(TWinControl* control);

}  // namespace tk
