/*
 * Implements the parts of TControl that need no window: parent linking, stored bounds, visibility,
 * alignment, caption and colour, and forwarding pointer input to the control's events. Changes
 * that show on screen make the parent invalidate or realign. Messages go through WindowProc, so a
 * replaced procedure sees them before WndProc.
 */
#include "toolkit/control.h"

#include "toolkit/win_control.h"

namespace tk {

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // A pointer to a virtual member dispatches to the override, so a subclass's WndProc is reached
  // through WindowProc.
  WindowProc = TWndMethod::Bind<&TControl::WndProc>(this);
}

TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = parent;
  // The parent's font is copied only while the layout has set no font of its own; any Font.*
  // property clears parentFont_.
  if (parent_ != nullptr && parentFont_) {
    font_.Name = parent_->Font().Name;
    font_.Height = parent_->Font().Height;
    font_.Color = parent_->Font().Color;
    font_.Changed();
  }
  if (parent_ != nullptr) parent_->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  StoreBounds(left, top, width, height);
}

void TControl::StoreBounds(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  bool moved = left != left_ || top != top_;
  // Unchanged bounds return early, so AlignControls setting the same bounds again causes no redraw
  // and no further realignment.
  if (!resized && !moved) return;
  // The old area is invalidated on the parent before the fields change, and the new area after, so
  // both get repainted.
  if (parent_ != nullptr && visible_) parent_->Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  if (parent_ != nullptr && visible_) Invalidate();
  if (parent_ != nullptr && align_ != alNone) parent_->AlignControls();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (parent_ != nullptr) {
    parent_->Invalidate();
    if (align_ != alNone) parent_->AlignControls();
  }
  VisibleChanged();
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_ != nullptr) parent_->AlignControls();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  Invalidate();
}

MessageResult TControl::Perform(std::uint32_t msg, MessageWParam wParam, MessageLParam lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& /*message*/) {}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseEnter() {
  OnMouseEnter(this);
}
void TControl::MouseLeave() {
  OnMouseLeave(this);
}
void TControl::Click() {
  OnClick(this);
}
void TControl::DblClick() {
  OnDblClick(this);
}

}  // namespace tk
