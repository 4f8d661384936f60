// What a layout may set on a control.
#include "toolkit/controls.h"
#include "toolkit/exception.h"
#include "toolkit/layout.h"

namespace tk {

namespace {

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

void TControl::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                 LayoutContext& context) {
  if (name == L"Left") {
    SetLeft(value.AsInteger());
  } else if (name == L"Top") {
    SetTop(value.AsInteger());
  } else if (name == L"Width") {
    SetWidth(value.AsInteger());
  } else if (name == L"Height") {
    SetHeight(value.AsInteger());
  } else if (name == L"Visible") {
    SetVisible(value.AsBoolean());
  } else if (name == L"Enabled") {
    SetEnabled(value.AsBoolean());
  } else if (name == L"Align") {
    SetAlign(AlignFromIdent(value.AsIdentifier()));
  } else if (name == L"Color") {
    auto color = ColorFromIdent(value.GetKind() == LayoutValue::lvIdentifier ? value.AsIdentifier()
                                                                             : std::wstring());
    SetColor(color ? *color : value.AsInteger());
  } else if (name == L"Caption" || name == L"Text") {
    SetCaption(value.AsString());
  } else if (name == L"Font.Name") {
    parentFont_ = false;
    font_.Name = value.AsString();
    font_.Changed();
  } else if (name == L"Font.Height") {
    parentFont_ = false;
    font_.Height = value.AsInteger();
    font_.Changed();
  } else if (name == L"Font.Color") {
    parentFont_ = false;
    auto color = ColorFromIdent(value.AsIdentifier());
    if (!color) throw Exception(L"Layout error: unknown colour " + value.AsIdentifier());
    font_.Color = *color;
  } else if (name == L"OnClick") {
    OnClick = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnDblClick") {
    OnDblClick = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnMouseDown") {
    OnMouseDown = context.Handler<TMouseEvent>(value);
  } else if (name == L"OnMouseUp") {
    OnMouseUp = context.Handler<TMouseEvent>(value);
  } else if (name == L"OnMouseEnter") {
    OnMouseEnter = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnMouseLeave") {
    OnMouseLeave = context.Handler<TNotifyEvent>(value);
  } else {
    TComponent::SetLayoutProperty(name, value, context);
  }
}

void TWinControl::AddLayoutChild(TComponent* child) {
  if (auto* control = dynamic_cast<TControl*>(child)) {
    control->SetParent(this);
    return;
  }
  // Non-visual components (menus, tray icons) belong to the form only.
  if (child->Owner() != nullptr) return;
  TControl::AddLayoutChild(child);
}

void TWinControl::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                    LayoutContext& context) {
  if (name == L"Padding.Left") {
    Padding.Left = value.AsInteger();
  } else if (name == L"Padding.Top") {
    Padding.Top = value.AsInteger();
  } else if (name == L"Padding.Right") {
    Padding.Right = value.AsInteger();
  } else if (name == L"Padding.Bottom") {
    Padding.Bottom = value.AsInteger();
  } else if (name == L"TabOrder") {
    TabOrder = value.AsInteger();
  } else if (name == L"OnEnter") {
    OnEnter = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnResize") {
    OnResize = context.Handler<TNotifyEvent>(value);
  } else {
    TControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace tk
