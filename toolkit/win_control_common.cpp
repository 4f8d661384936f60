// What windowed controls do alike on every platform: their children, and
// making their windows on demand.
#include <algorithm>

#include "toolkit/win_control.h"

namespace tk {

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children owned by this control as a component are freed only after this
  // part of it is gone (~TComponent): they must not reach back into it then.
  for (TControl* control : controls_) control->parent_ = nullptr;
  controls_.clear();
  DestroyWnd();
}

NativeWindow TWinControl::Handle() {
  if (handle_ == nullptr) CreateWnd();
  return handle_;
}

void TWinControl::CreateHandleTree() {
  Handle();
  for (TControl* control : controls_) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) win->CreateHandleTree();
  }
  AlignControls();
}

void TWinControl::Resize() {
  OnResize(this);
}

void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && HandleAllocated()) {
    win->CreateHandleTree();
  }
  Invalidate();
}

void TWinControl::RemoveControl(TControl* control) {
  if (pointerControl_ == control) pointerControl_ = nullptr;
  if (captureControl_ == control) captureControl_ = nullptr;
  if (clickControl_ == control) clickControl_ = nullptr;
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it != controls_.end()) controls_.erase(it);
}

void TWinControl::FocusEntered(TWinControl* control) {
  if (Parent() != nullptr) Parent()->FocusEntered(control);
}

}  // namespace tk
