#pragma once
// A control that owns a window of the system, and the children inside it.

#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/graphics.h"
#include "toolkit/native_handles.h"

namespace tk {

// Pointer input on a windowed control's own surface, in its client
// coordinates, as the platform reports it.
struct PointerInput {
  enum Kind { kMove, kPress, kDoublePress, kRelease, kLeave };
  Kind kind = kMove;
  TMouseButton button = mbLeft;
  TShiftState shift = 0;
  int x = 0;
  int y = 0;
  // After a release: whether any button is still held.
  bool anyHeld = false;
};

#if defined(_WIN32)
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
#endif

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  NativeWindow Handle();  // creates the window (and its parents') when needed
  bool HandleAllocated() const { return handle_ != nullptr; }
  // The window if it has been made, else null: never makes it.
  NativeWindow ExistingHandle() const { return handle_; }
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

  static TWinControl* FromHandle(NativeWindow hwnd);

 protected:
#if defined(_WIN32)
  virtual void CreateParams(TCreateParams& params);
  // WM_COMMAND and WM_NOTIFY sent to the parent come back to the child here.
  virtual void CommandNotification(WORD /*code*/) {}
#endif
  virtual void CreateWnd();
  virtual void DestroyWnd();
  void WndProc(TMessage& message) override;
  // Background and the graphic children; the default for the toolkit's own
  // window classes.
  virtual void PaintWindow(NativeSurface dc);
  virtual bool PaintsOwnBackground() const {
    return true;
  }
  virtual void Resize();
  // A windowed control inside this one took the keyboard focus; the form at
  // the top remembers it.
  virtual void FocusEntered(TWinControl* control);
  void UpdateFont();
  // The graphic child under the pointer gets it, else this control.
  void RoutePointer(const PointerInput& input);
  TControl* GraphicControlAt(int x, int y) const;

 private:
  // The platform's hold on the pointer while a graphic child keeps it.
  void CapturePointer();
  void ReleasePointer();
#if defined(_WIN32)
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  // The toolkit's hook in a system class's window, through the common
  // controls' subclassing.
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data) noexcept;
  // One message through WindowProc, inside the exception boundary.
  LRESULT Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;
  void DispatchMouse(TMessage& message);
  HBRUSH BackgroundBrush();

  bool systemClass_ = false;  // subclassed, with the class's own procedure behind
  bool trackingLeave_ = false;
  GdiObject<HBRUSH> backgroundBrush_;
  COLORREF backgroundBrushRgb_ = 0;
#else
 public:
  // The container the children's widgets go into: the widget itself, or the
  // surface inside a form's window.
  GtkWidget* ClientWidget() const {
    return client_;
  }
  // The cairo context of the paint under way, if any, for canvases made
  // inside it.
  cairo_t* PaintContext() const {
    return paintContext_;
  }

 protected:
  // Takes the widget CreateWnd made (`outer`) and the one inside it that
  // holds the children and gets the pointer (`client`), and routes their
  // signals to this control.
  void AttachWidget(GtkWidget* outer, GtkWidget* client);
  // Puts a child's widget at its place in this control's client widget.
  void PlaceChild(TWinControl& child);
  // Moves and sizes the widget to the control's bounds.
  virtual void BoundsToWidget();
  // GTK gave the client widget a new size.
  virtual void ClientResized();
  // A press on the control's own surface, before the graphic children get
  // it; true when the control used it (a form's frame drags it).
  virtual bool PointerPressOnSurface(int screenX, int screenY, unsigned button, unsigned time,
                                     bool doublePress);
  virtual void PointerMoveOnSurface(int screenX, int screenY);

 private:
  friend class GtkWindowBridge;
  GtkWidget* client_ = nullptr;
  cairo_t* paintContext_ = nullptr;
  int allocatedWidth_ = -1;
  int allocatedHeight_ = -1;
#endif
  void SetPointerControl(TControl* control);

  NativeWindow handle_ = nullptr;
  std::vector<TControl*> controls_;
  TControl* pointerControl_ = nullptr;  // graphic child under the pointer
  TControl* captureControl_ = nullptr;  // graphic child that holds the mouse
  TControl* clickControl_ = nullptr;    // graphic child pressed by the left button
};

}  // namespace tk
