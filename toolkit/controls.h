#pragma once
// Controls: windowed ones own an HWND; graphic ones have none and draw on
// their parent's surface, which routes the pointer to them.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/graphics.h"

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

struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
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
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  POINT ClientToScreen(POINT point) const;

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
  LRESULT Perform(UINT msg, WPARAM wParam, LPARAM lParam);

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

struct TCreateParams {
  std::wstring ClassName;
  std::wstring Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  // Set for the system's own controls (EDIT, BUTTON, ...), which are
  // subclassed rather than registered.
  bool SystemClass = false;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  HWND Handle();  // creates the window (and its parents') when needed
  bool HandleAllocated() const { return handle_ != nullptr; }
  // The window if it has been made, else null: never makes it.
  HWND ExistingHandle() const { return handle_; }
  void CreateHandleTree();  // this window and every windowed child

  const std::vector<TControl*>& Controls() const { return controls_; }
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);

  TPadding Padding;
  void AlignControls();

  void SetBounds(int left, int top, int width, int height) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void SetCaption(const std::wstring& caption) override;
  void SetColor(TColor color) override;
  void Invalidate() override;
  void Repaint() override;
  void SetFocus();
  bool Focused() const;
  // Whether the keyboard focus may come here now: the window exists, is shown
  // and enabled.
  bool CanFocus() const;
  int TabOrder = -1;
  TNotifyEvent OnEnter;
  TNotifyEvent OnResize;

  void AddLayoutChild(TComponent* child) override;
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

  // The toolkit's handling of a message: the system class's own procedure
  // or DefWindowProc.
  void DefaultHandler(TMessage& message);

  static TWinControl* FromHandle(HWND hwnd);

 protected:
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void WndProc(TMessage& message) override;
  // Background and the graphic children; the default for the toolkit's own
  // window classes.
  virtual void PaintWindow(HDC dc);
  virtual bool PaintsOwnBackground() const { return true; }
  virtual void Resize();
  // WM_COMMAND and WM_NOTIFY sent to the parent come back to the child here.
  virtual void CommandNotification(WORD /*code*/) {}
  // A windowed control inside this one took the keyboard focus; the form at
  // the top remembers it.
  virtual void FocusEntered(TWinControl* control);
  void UpdateFont();

 private:
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  // The toolkit's hook in a system class's window, through the common
  // controls' subclassing.
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data) noexcept;
  // One message through WindowProc, inside the exception boundary.
  LRESULT Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  void DispatchMouse(TMessage& message);
  HBRUSH BackgroundBrush();
  TControl* GraphicControlAt(int x, int y) const;
  void SetPointerControl(TControl* control);

  HWND handle_ = nullptr;
  bool systemClass_ = false;  // subclassed, with the class's own procedure behind
  std::vector<TControl*> controls_;
  TControl* pointerControl_ = nullptr;  // graphic child under the pointer
  TControl* captureControl_ = nullptr;  // graphic child that holds the mouse
  TControl* clickControl_ = nullptr;    // graphic child pressed by the left button
  bool trackingLeave_ = false;
  GdiObject<HBRUSH> backgroundBrush_;
  COLORREF backgroundBrushRgb_ = 0;
};

// A window-less control drawing on its parent; its canvas is bound to the
// parent's device context, moved to the control's corner and clipped to it.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;

  // Valid inside Paint; outside it, BeginDraw gives a canvas on the screen.
  TCanvas& Canvas() { return *canvas_; }

  // Paints the control through the parent's device context: used by the
  // parent's paint cycle.
  void PaintOn(HDC parentDc);
  // Draws right now, outside the paint cycle (the pointer routines do).
  template <typename F>
  void DrawNow(F&& draw);

 protected:
  virtual void Paint() {}

 private:
  void WithParentCanvas(const std::function<void()>& draw);
  std::unique_ptr<TCanvas> canvas_;
};

template <typename F>
void TGraphicControl::DrawNow(F&& draw) {
  WithParentCanvas(std::function<void()>(std::forward<F>(draw)));
}

}  // namespace tk
