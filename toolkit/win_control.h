#pragma once
// A control that owns a window of the system, and the children inside it.

#include <windows.h>

#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/graphics.h"

namespace tk {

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

}  // namespace tk
