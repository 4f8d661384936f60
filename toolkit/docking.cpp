// Docked controls take their places along the edges of their parent's
// client area, in a fixed order of edges, and the client-aligned ones fill the rest.
#include "toolkit/win_control.h"

#include <algorithm>

namespace tk {

// Starts from the client area less the padding and shrinks it as each edge is taken. Example: a
// 200 by 100 client area with no padding and a 20-high alTop control gives that control 0,0,200,20
// and moves area.top to 20; an alClient control then gets 0,20,200,80.
void TWinControl::AlignControls() {
  TRect area{Padding.Left, Padding.Top, ClientWidth() - Padding.Right,
             ClientHeight() - Padding.Bottom};
  // Controls of one alignment are placed in the order of controls_; hidden ones take no space.
  // Several alClient controls all receive the same remaining rectangle.
  auto place = [&](TAlign align) {
    for (TControl* control : controls_) {
      if (control->Align() != align || !control->Visible()) continue;
      switch (align) {
        case alTop:
          control->SetBounds(area.left, area.top, area.right - area.left, control->Height());
          area.top += control->Height();
          break;
        case alBottom:
          control->SetBounds(area.left, area.bottom - control->Height(), area.right - area.left,
                             control->Height());
          area.bottom -= control->Height();
          break;
        case alLeft:
          control->SetBounds(area.left, area.top, control->Width(), area.bottom - area.top);
          area.left += control->Width();
          break;
        case alRight:
          control->SetBounds(area.right - control->Width(), area.top, control->Width(),
                             area.bottom - area.top);
          area.right -= control->Width();
          break;
        case alClient:
          // Clamped at zero because the edge controls placed before may already have used up the
          // area.
          control->SetBounds(area.left, area.top, std::max(0, area.right - area.left),
                             std::max(0, area.bottom - area.top));
          break;
        case alNone:
          break;
      }
    }
  };
  // Top and bottom controls take the full width first; left and right controls then get only the
  // height left between them.
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

}  // namespace tk
