/*
 * Gives the standard controls their starting sizes and colours, and their layout properties. Each
 * SetLayoutProperty keeps a function-local static PropertyTable, built once on the first call and
 * shared by every instance of that class. A name the table lacks goes to the base class's
 * SetLayoutProperty, so each class adds to its base's names rather than replacing them. Labels
 * size themselves again whenever the caption changes and once loading is done.
 */
#include "toolkit/std_controls.h"

#include "toolkit/exception.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"

namespace tk {

// ------------------------------------------------------------------ TPanel

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  // The starting size, 185 by 41 at 0,0, stays until a caller or layout sets bounds.
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                               LayoutContext& context) {
  // Panels here are always flat and paint their own colour.
  static const PropertyTable<TPanel> kProperties{
      {L"ShowCaption", &property::Boolean<&TPanel::ShowCaption>},
      {L"BevelOuter", &property::Ignored<TPanel>},
      {L"ParentBackground", &property::Ignored<TPanel>},
      {L"Ctl3D", &property::Ignored<TPanel>},
  };
  // A name not found here, such as Caption or Left, goes on to TWinControl's own handling.
  if (!kProperties.Apply(*this, name, value, context)) {
    TWinControl::SetLayoutProperty(name, value, context);
  }
}

// ------------------------------------------------------------------ TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
}

// The caption is stored first, so that AdjustSize works from the new text.
void TLabel::SetCaption(const std::wstring& caption) {
  TControl::SetCaption(caption);
  AdjustSize();
}

void TLabel::Loaded() {
  // Sizes once more after loading, whatever order the layout set the caption and the label's flags
  // in.
  AdjustSize();
}

void TLabel::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                               LayoutContext& context) {
  static const PropertyTable<TLabel> kProperties{
      {L"Transparent", &property::Boolean<&TLabel::Transparent>},
      {L"AutoSize", &property::Boolean<&TLabel::AutoSize>},
      {L"WordWrap", &property::Boolean<&TLabel::WordWrap>},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TGraphicControl::SetLayoutProperty(name, value, context);
  }
}

// ------------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  // Edit and list boxes start on the window colour; panels and buttons keep the inherited one.
  SetColor(clWindow);
}

void TEdit::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                              LayoutContext& context) {
  static const PropertyTable<TEdit> kProperties{
      {L"OnChange", &property::Handler<&TEdit::OnChange>},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TWinControl::SetLayoutProperty(name, value, context);
  }
}

// ----------------------------------------------------------------- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  // TButton overrides no SetLayoutProperty, so each of its layout names goes straight to
  // TWinControl.
  SetBounds(0, 0, 75, 25);
}

// --------------------------------------------------------------- TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
}

void TCheckBox::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                  LayoutContext& context) {
  static const PropertyTable<TCheckBox> kProperties{
      {L"Checked", [](TCheckBox& box, const LayoutValue& value,
                      LayoutContext&) { box.SetChecked(value.AsBoolean()); }},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TWinControl::SetLayoutProperty(name, value, context);
  }
}

// ---------------------------------------------------------------- TListBox

TListBox::TListBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
}

void TListBox::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                 LayoutContext& context) {
  static const PropertyTable<TListBox> kProperties{
      {L"ItemHeight", &property::Integer<&TListBox::ItemHeight>},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TWinControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace tk
