/*
 * Declares the panel, label, edit, button, check box and list box controls. The label derives from
 * TGraphicControl and has no window of its own: it draws through Paint on its parent's surface.
 * The other five derive from TWinControl. On Windows, CreateParams sets up their windows, and the
 * edit and button also take command notifications. Public fields hold the values that a layout or
 * a caller sets.
 */
#pragma once
// Panels, labels and the system's own edit, button, check and list boxes.

#include <string>

#include "toolkit/graphic_control.h"
#include "toolkit/win_control.h"

namespace tk {

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);
  // Read by the panel's own painting; a layout sets it through the ShowCaption name.
  bool ShowCaption = true;
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
#if defined(_WIN32)
  void CreateParams(TCreateParams& params) override;
#endif
  void PaintWindow(NativeSurface dc) override;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  bool Transparent = false;
  // Starts on, as the label class does by default; the layout's AutoSize name sets it.
  bool AutoSize = true;
  bool WordWrap = false;
  void SetCaption(const std::wstring& caption) override;
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;
  void Loaded() override;

 protected:
  void Paint() override;

 private:
  // Called by SetCaption and by Loaded.
  void AdjustSize();
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  std::wstring Text() const;
  // An edit keeps its text as the control's caption.
  void SetText(const std::wstring& text) { SetCaption(text); }
  // Set from a layout by the name of one of the form's handlers.
  TNotifyEvent OnChange;
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
#if defined(_WIN32)
  void CreateParams(TCreateParams& params) override;
  void CommandNotification(WORD code) override;
#endif
  void CreateWnd() override;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  int ModalResult = 0;

 protected:
#if defined(_WIN32)
  void CreateParams(TCreateParams& params) override;
  void CommandNotification(WORD code) override;
#else
  // The button has its own CreateWnd only outside Windows.
  void CreateWnd() override;
#endif
};

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  bool Checked() const;
  void SetChecked(bool checked);
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
#if defined(_WIN32)
  void CreateParams(TCreateParams& params) override;
#endif
  void CreateWnd() override;

 private:
  // Backs Checked and SetChecked, and starts unchecked.
  bool checked_ = false;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);
  // Starts at 13; a layout's ItemHeight replaces it.
  int ItemHeight = 13;
  void AddItem(const std::wstring& text);
  int Count();
  std::wstring Item(int index);
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
#if defined(_WIN32)
  void CreateParams(TCreateParams& params) override;
#endif
  void CreateWnd() override;
};

}  // namespace tk
