#pragma once
// The control: a rectangle on a parent with a caption, colour, font, pointer
// events and a replaceable window procedure.

#include <string>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/graphics.h"
#include "toolkit/native_handles.h"
#include "toolkit/vocabulary.h"

namespace tk {

class TWinControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
using TShiftState = unsigned;

// A message to a control's window procedure, in the vocabulary's numbers.
struct TMessage {
  std::uint32_t Msg = 0;
  MessageWParam WParam = 0;
  MessageLParam LParam = 0;
  MessageResult Result = 0;
};

using TWndMethod = Event<TMessage&>;
using TMouseEvent = Event<TObject*, TMouseButton, TShiftState, int, int>;

struct TPadding {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  TPoint ClientToScreen(TPoint point) const;

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);
  TFont& Font() { return font_; }
  const std::wstring& Caption() const { return caption_; }
  virtual void SetCaption(const std::wstring& caption);

  // Redraws: Invalidate marks for the next paint, Repaint paints now.
  virtual void Invalidate();
  virtual void Repaint();

  // The window procedure, replaceable like any event; it starts bound to
  // WndProc. Messages of graphic controls come from their parent.
  TWndMethod WindowProc;
  MessageResult Perform(std::uint32_t msg, MessageWParam wParam, MessageLParam lParam);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

  // Pointer input, raised by the control's own window or by its parent.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void Click();
  virtual void DblClick();
  // Whether the parent turns a left press and release inside this graphic
  // control into Click(). A control with a click test of its own says no.
  virtual bool ClicksOnRelease() const { return true; }

 protected:
  virtual void WndProc(TMessage& message);
  // Takes bounds the system has already applied to the window: no call back
  // into the window, whatever the class.
  void StoreBounds(int left, int top, int width, int height);
  virtual void BoundsChanged() {}
  virtual void VisibleChanged() {}

 private:
  // A parent going before its children lets go of them (~TWinControl).
  friend class TWinControl;

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  TAlign align_ = alNone;
  TColor color_ = clBtnFace;
  TFont font_;
  bool parentFont_ = true;  // until the layout gives a font of its own
  std::wstring caption_;
};

}  // namespace tk
