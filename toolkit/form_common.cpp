// What forms do alike on every platform: the layout, the size limits,
// closing, the active control and the tab order.
#include <algorithm>
#include <climits>

#include "toolkit/application.h"
#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/form_tab_order.h"
#include "toolkit/forms.h"
#include "toolkit/property_table.h"
#include "toolkit/standard_classes.h"

namespace tk {

namespace {

// Exact, case-sensitive comparison; any other identifier raises a layout error that names it.
TBorderStyle BorderStyleFromIdent(const std::wstring& name) {
  if (name == L"bsNone") return bsNone;
  if (name == L"bsSingle") return bsSingle;
  if (name == L"bsSizeable") return bsSizeable;
  if (name == L"bsDialog") return bsDialog;
  throw Exception(L"Layout error: unknown border style " + name);
}

TPosition PositionFromIdent(const std::wstring& name) {
  if (name == L"poDesigned") return poDesigned;
  if (name == L"poScreenCenter") return poScreenCenter;
  throw Exception(L"Layout error: unknown position " + name);
}

}  // namespace

// Recursion goes only through windowed children, and only a windowed descendant meets the first
// test of a recursive call, so a non-windowed child of root is never reported as contained.
bool ContainsControl(const TWinControl& root, const TControl* control) {
  if (control == &root) return true;
  return std::any_of(root.Controls().begin(), root.Controls().end(), [&](const TControl* child) {
    const auto* win = dynamic_cast<const TWinControl*>(child);
    return win != nullptr && ContainsControl(*win, control);
  });
}

void CollectTabOrder(const TWinControl& parent, std::vector<TWinControl*>& out) {
  // Only windowed children take part in the order and in the descent.
  std::vector<TWinControl*> children;
  for (TControl* control : parent.Controls()) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) children.push_back(win);
  }
  // stable_sort keeps the list order among equal ranks, and a negative TabOrder ranks as INT_MAX.
  // Example: tab orders 2, -1, 0, -1 come out as 0, 2, then the two unnumbered in their original
  // order.
  std::stable_sort(children.begin(), children.end(),
                   [](const TWinControl* a, const TWinControl* b) {
                     const auto rank = [](const TWinControl* c) {
                       return c->TabOrder < 0 ? INT_MAX : c->TabOrder;
                     };
                     return rank(a) < rank(b);
                   });
  // Each child is followed by all of its own descendants before its next sibling, so a panel's
  // controls sit between the panel and the control after it.
  for (TWinControl* child : children) {
    out.push_back(child);
    CollectTabOrder(*child, out);
  }
}

TWinControl* NextTabStop(const std::vector<TWinControl*>& stops, const TWinControl* current,
                         bool forward) {
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), current);
  // A current control that is absent from the stops (null, or one filtered out) starts from the
  // first stop going forward, the last going back.
  if (at == stops.end()) return forward ? stops.front() : stops.back();
  const auto index = static_cast<std::size_t>(at - stops.begin());
  // Adding the size before subtracting keeps the unsigned index from wrapping: with 3 stops, going
  // back from index 0 gives (0 + 3 - 1) % 3 = 2.
  return stops[forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size()];
}

// control must not be null. Climbs to the topmost parent; the cast gives null when that root is
// not a form.
TForm* FormOf(TWinControl* control) {
  while (control->Parent() != nullptr) control = control->Parent();
  return dynamic_cast<TForm*>(control);
}

// A form starts hidden whatever its layout says; the layout's Visible value is only recorded in
// visibleAtCreation_.
TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  Font().Name = L"Tahoma";
  Font().Height = -11;
}

TForm::~TForm() = default;

void TForm::LoadLayout(const std::wstring& resourceName, LayoutBinder& binder) {
  ModuleResources resources;
  const std::span<const uint8_t> text = resources.Load(resourceName);
  LayoutObject layout;
  try {
    // An error raised while parsing resource "Main" comes out as "Resource Main: " followed by its
    // message; errors raised later, in binding, pass through without the prefix.
    layout = ParseLayout(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const Exception& error) {
    // A line number alone does not tell the reader which window's layout it is.
    throw Exception(L"Resource " + resourceName + L": " + error.Message());
  }
  // The same resource source is handed on, so pictures named in the layout are read from the same
  // executable.
  LoadLayout(layout, binder, resources);
}

void TForm::LoadLayout(const LayoutObject& layout, LayoutBinder& binder,
                       const ResourceSource& resources) {
  // Registration comes before Build, which makes the components the layout names.
  RegisterStandardClasses(binder);
  SetName(layout.name);
  // The windows are made while the large pictures decode.
  binder.Build(*this, layout, resources, [this] { CreateHandleTree(); });
}

void TForm::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                              LayoutContext& context) {
  using Value = const LayoutValue&;
  // Built once, on the first call; names it lacks go to TWinControl.
  static const PropertyTable<TForm> kProperties{
      {L"BorderStyle",
       [](TForm& form, Value value, LayoutContext&) {
         form.BorderStyle = BorderStyleFromIdent(value.AsIdentifier());
       }},
      {L"Position",
       [](TForm& form, Value value, LayoutContext&) {
         form.Position = PositionFromIdent(value.AsIdentifier());
       }},
      {L"TransparentColor", &property::Boolean<&TForm::TransparentColor>},
      {L"TransparentColorValue",
       [](TForm& form, Value value, LayoutContext&) {
         auto color = ColorFromIdent(value.AsIdentifier());
         if (!color) throw Exception(L"Layout error: unknown colour " + value.AsIdentifier());
         form.TransparentColorValue = *color;
       }},
      {L"ClientWidth",
       [](TForm& form, Value value, LayoutContext&) {
         // ClientWidth and ClientHeight keep the other client dimension and add the frame of the
         // border style set so far, so the order of these properties in the layout affects the
         // outer size.
         form.SetClientSize(value.AsInteger(), form.ClientHeight());
       }},
      {L"ClientHeight",
       [](TForm& form, Value value, LayoutContext&) {
         form.SetClientSize(form.ClientWidth(), value.AsInteger());
       }},
      {L"Constraints.MinWidth", &property::Integer<&TForm::MinWidth>},
      {L"Constraints.MinHeight", &property::Integer<&TForm::MinHeight>},
      // Shown once the form is made, not while its layout is read.
      {L"Visible", [](TForm& form, Value value,
                      LayoutContext&) { form.visibleAtCreation_ = value.AsBoolean(); }},
      {L"OnCreate", &property::Handler<&TForm::OnCreate>},
  };
  // Apply returns false for a name not in the table.
  if (!kProperties.Apply(*this, name, value, context)) {
    TWinControl::SetLayoutProperty(name, value, context);
  }
}

// Limits are applied before the bounds are stored: with MinWidth 300, a requested width of 200
// becomes 300.
void TForm::SetBounds(int left, int top, int width, int height) {
  ApplyConstraints(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

void TForm::ApplyConstraints(int& width, int& height) const {
  width = std::max(width, MinWidth);
  height = std::max(height, MinHeight);
}

// Closing the main form terminates the application instead of hiding it.
void TForm::Close() {
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  // A form in ShowModal gets mrCancel, which ends its loop; a modeless form keeps its ModalResult.
  if (inModalLoop_) ModalResult = mrCancel;
  Hide();
}

// The remembered control may since have been removed or freed; containment is checked by address
// alone, so such a control gives null.
TWinControl* TForm::ActiveControl() const {
  return ContainsControl(*this, activeControl_) ? activeControl_ : nullptr;
}

// Only records the control; unlike SetFocusedControl it never moves the focus.
void TForm::FocusEntered(TWinControl* control) {
  activeControl_ = control;
}

// Gives the focus back to the remembered control if it can take it, else to the first tab stop;
// the form itself counts as no active control.
void TForm::FocusActiveControl() {
  TWinControl* active = ActiveControl();
  if (active != nullptr && active != this && active->CanFocus()) {
    active->SetFocus();
    return;
  }
  const std::vector<TWinControl*> stops = TabStops();
  if (!stops.empty()) stops.front()->SetFocus();
}

// CallGuarded shows what the handler throws and returns false; the result is ignored, so creation
// goes on.
void TForm::DoCreate() {
  CallGuarded(this, [this] { OnCreate(this); });
}

}  // namespace tk
