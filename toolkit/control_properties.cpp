// What a layout may set on a control.
#include "toolkit/control.h"
#include "toolkit/exception.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"
#include "toolkit/win_control.h"

namespace tk {

namespace {

// Maps the layout's alignment identifiers to TAlign. Any other identifier raises a layout error
// instead of leaving the alignment as it was.
TAlign AlignFromIdent(const std::wstring& name) {
  if (name == L"alNone") return alNone;
  if (name == L"alTop") return alTop;
  if (name == L"alBottom") return alBottom;
  if (name == L"alLeft") return alLeft;
  if (name == L"alRight") return alRight;
  if (name == L"alClient") return alClient;
  throw Exception(L"Layout error: unknown alignment " + name);
}

}  // namespace

// Looks the name up in a static table built on the first call. Names the table does not hold go to
// TComponent, which accepts Name and raises for everything else.
void TControl::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                 LayoutContext& context) {
  using Value = const LayoutValue&;
  // Caption and Text share this one setter, so both names set the same caption.
  constexpr auto setCaption = [](TControl& control, Value value, LayoutContext&) {
    control.SetCaption(value.AsString());
  };
  static const PropertyTable<TControl> kProperties{
      {L"Left",
       [](TControl& control, Value value, LayoutContext&) { control.SetLeft(value.AsInteger()); }},
      {L"Top",
       [](TControl& control, Value value, LayoutContext&) { control.SetTop(value.AsInteger()); }},
      {L"Width",
       [](TControl& control, Value value, LayoutContext&) { control.SetWidth(value.AsInteger()); }},
      {L"Height", [](TControl& control, Value value,
                     LayoutContext&) { control.SetHeight(value.AsInteger()); }},
      {L"Visible", [](TControl& control, Value value,
                      LayoutContext&) { control.SetVisible(value.AsBoolean()); }},
      {L"Enabled", [](TControl& control, Value value,
                      LayoutContext&) { control.SetEnabled(value.AsBoolean()); }},
      {L"Align", [](TControl& control, Value value,
                    LayoutContext&) { control.SetAlign(AlignFromIdent(value.AsIdentifier())); }},
      {L"Color",
       [](TControl& control, Value value, LayoutContext&) {
         // Only an identifier value is looked up as a colour name. Other kinds of value, and
         // identifiers not in the colour table, are read with AsInteger, so a numeric Color sets
         // that number directly.
         auto color = ColorFromIdent(
             value.GetKind() == LayoutValue::lvIdentifier ? value.AsIdentifier() : std::wstring());
         control.SetColor(color ? *color : value.AsInteger());
       }},
      {L"Caption", setCaption},
      {L"Text", setCaption},
      {L"Font.Name",
       [](TControl& control, Value value, LayoutContext&) {
         // Setting any Font.* property clears parentFont_, so a later SetParent no longer copies
         // the parent's font over this one.
         control.parentFont_ = false;
         control.font_.Name = value.AsString();
         control.font_.Changed();
       }},
      {L"Font.Height",
       [](TControl& control, Value value, LayoutContext&) {
         control.parentFont_ = false;
         control.font_.Height = value.AsInteger();
         control.font_.Changed();
       }},
      {L"Font.Color",
       [](TControl& control, Value value, LayoutContext&) {
         control.parentFont_ = false;
         // Font.Color accepts only colour identifiers; a number or an unknown name raises.
         auto color = ColorFromIdent(value.AsIdentifier());
         if (!color) throw Exception(L"Layout error: unknown colour " + value.AsIdentifier());
         control.font_.Color = *color;
       }},
      {L"OnClick", &property::Handler<&TControl::OnClick>},
      {L"OnDblClick", &property::Handler<&TControl::OnDblClick>},
      {L"OnMouseDown", &property::Handler<&TControl::OnMouseDown>},
      {L"OnMouseUp", &property::Handler<&TControl::OnMouseUp>},
      {L"OnMouseEnter", &property::Handler<&TControl::OnMouseEnter>},
      {L"OnMouseLeave", &property::Handler<&TControl::OnMouseLeave>},
  };
  // Apply's result says whether the table held the name; when it did not, the lookup falls through
  // to the base class.
  if (!kProperties.Apply(*this, name, value, context)) {
    TComponent::SetLayoutProperty(name, value, context);
  }
}

// Controls become children of this window. A non-visual component that has an owner is accepted
// and nothing more is done. One without an owner goes to the base class, which raises.
void TWinControl::AddLayoutChild(TComponent* child) {
  if (auto* control = dynamic_cast<TControl*>(child)) {
    control->SetParent(this);
    return;
  }
  // Non-visual components (menus, tray icons) belong to the form only.
  if (child->Owner() != nullptr) return;
  TControl::AddLayoutChild(child);
}

// Window-level properties are tried first. The rest go to TControl's table and, failing that, to
// TComponent.
void TWinControl::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                    LayoutContext& context) {
  using Value = const LayoutValue&;
  // Padding values are only stored here; AlignControls reads them the next time it runs.
  static const PropertyTable<TWinControl> kProperties{
      {L"Padding.Left", [](TWinControl& control, Value value,
                           LayoutContext&) { control.Padding.Left = value.AsInteger(); }},
      {L"Padding.Top", [](TWinControl& control, Value value,
                          LayoutContext&) { control.Padding.Top = value.AsInteger(); }},
      {L"Padding.Right", [](TWinControl& control, Value value,
                            LayoutContext&) { control.Padding.Right = value.AsInteger(); }},
      {L"Padding.Bottom", [](TWinControl& control, Value value,
                             LayoutContext&) { control.Padding.Bottom = value.AsInteger(); }},
      {L"TabOrder", &property::Integer<&TWinControl::TabOrder>},
      {L"OnEnter", &property::Handler<&TWinControl::OnEnter>},
      {L"OnResize", &property::Handler<&TWinControl::OnResize>},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace tk
