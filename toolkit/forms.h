#pragma once
// Top-level windows: borderless, dialog-framed or sizeable forms with layouts
// read from resources, colour keys, size limits and first-show centring.

#include <optional>
#include <string>
#include <vector>

#include "toolkit/layout_binder.h"
#include "toolkit/layout_parser.h"
#include "toolkit/vocabulary.h"
#include "toolkit/win_control.h"

namespace tk {

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum TPosition { poDesigned, poScreenCenter };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// The executable's own resources (RCDATA, then RT_BITMAP by name).
class ModuleResources : public ResourceSource {
 public:
  std::span<const uint8_t> Load(const std::wstring& name) const override;
};

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TBorderStyle BorderStyle = bsSizeable;
  TPosition Position = poDesigned;
  bool TransparentColor = false;
  TColor TransparentColorValue = clBlack;
  int MinWidth = 0;
  int MinHeight = 0;
  TNotifyEvent OnCreate;

  void SetClientSize(int width, int height);
  void SetBounds(int left, int top, int width, int height) override;
  // Before the window exists: the bounds less the frame of the border style.
  int ClientWidth() const override;
  int ClientHeight() const override;

  // Whatever the layout says; CreateForm shows the form when it is set.
  bool VisibleAtCreation() const { return visibleAtCreation_; }
  void SetVisible(bool visible) override;

  void Close();
  int ShowModal();
  int ModalResult = mrNone;
  void BringToFront();

  // Gives the window a taskbar button of its own (the main form's, when the
  // application puts it there).
  void ShowOnTaskBar();
  // Set before the window is made: a taskbar button of its own and no owner
  // window, though another form is the main one.
  bool OwnTaskBarButton = false;

  // The window's outer rectangle, frame included, in screen coordinates.
  TRect WindowBounds();
  void Minimize();
  // Hands the pointer to the system, which moves the window with it until
  // the button is released, as a drag of the caption would.
  void BeginMoveDrag();

  void SetPopupParent(TForm* parent) { popupParent_ = parent; }

  // The control that has the focus while the form is active, and gets it
  // back when the form is activated again; null for the form itself.
  TWinControl* ActiveControl() const;
  // Makes the control the active one; the keyboard focus moves only while
  // the form is the active window.
  void SetFocusedControl(TWinControl* control);
  // Moves the focus to the next (or previous) control in tab order that can
  // take it, after `current` (null: from either end).
  void SelectNext(TWinControl* current, bool forward);
  // The keyboard interface of a form for a key pressed on one of its
  // controls: Tab and Shift+Tab, Enter on a button, Escape on a dialog.
  // True when the key was used.
  bool DialogKey(TWinControl* target, MessageWParam key);

  // Runs the creation handler; an exception that leaves it is shown and
  // creation goes on.
  void DoCreate();

  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
  // The constructor of a form class calls this first: it reads the layout
  // resource, builds the components and binds them through the binder.
  void LoadLayout(const std::wstring& resourceName, LayoutBinder& binder);
  void LoadLayout(const LayoutObject& layout, LayoutBinder& binder,
                  const ResourceSource& resources);

#if defined(_WIN32)
  void CreateParams(TCreateParams& params) override;
#endif
  void CreateWnd() override;
  void WndProc(TMessage& message) override;
  void FocusEntered(TWinControl* control) override;
#if !defined(_WIN32)
  void BoundsToWidget() override;
  bool PointerPressOnSurface(int screenX, int screenY, unsigned button, unsigned time,
                             bool doublePress) override;
  void PointerMoveOnSurface(int screenX, int screenY) override;
#endif

 private:
#if !defined(_WIN32)
  friend class GtkFormSignals;
  // The frame drag or cursor for a point of the form's own surface.
  int HitTest(int screenX, int screenY);
  // Shapes the window to its pixels that are not of the transparent colour.
  void ShapeByColourKey();
  // The first control in tab order takes the focus GTK gave by place.
  void FocusFirstStopOverGtksChoice();
#endif
  std::vector<TWinControl*> TabStops() const;
  void FocusActiveControl();
  void ApplyConstraints(int& width, int& height) const;
  // Width (x) and height (y) the border style adds around the client area.
  TPoint FrameSize() const;
  void CenterOnScreen();

  bool visibleAtCreation_ = false;
  bool shownOnce_ = false;
  bool inModalLoop_ = false;
  TForm* popupParent_ = nullptr;
  TWinControl* activeControl_ = nullptr;
};

// Hands a key pressed on a form's control to that form's keyboard interface
// (TForm::DialogKey); the message loop calls it for every message that its
// filter left. Keys aimed at windows the toolkit did not make, such as a
// browser's own, stay with them. True when the key was used.
bool HandleDialogKey(const TMsg& msg);

}  // namespace tk
