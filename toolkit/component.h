#pragma once
// Components own the components created with them as owner and free them when
// they are freed themselves; the destroying state spreads depth first.

#include <string>
#include <vector>

#include "toolkit/object.h"

namespace tk {

class LayoutValue;
class LayoutContext;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;

  TComponent* Owner() const { return owner_; }
  const std::wstring& Name() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }

  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }

  // Marks this component and, depth first, every component it owns as being
  // destroyed. A component already in that state is passed over together with
  // what it owns.
  void Destroying();
  bool IsDestroying() const { return destroying_; }

  // Layout loading: one stored property, by name. Unknown names raise.
  virtual void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                 LayoutContext& context);
  // A nested object of the layout; the default refuses children.
  virtual void AddLayoutChild(TComponent* child);
  // Called once the whole layout has been applied.
  virtual void Loaded() {}

 protected:
  // Called once, as this component enters the destroying state. The game's
  // exit ends the process from there without freeing anything, so what must
  // not outlive the process (an icon in the shell) is let go here.
  virtual void EnteredDestroyingState() {}

 private:
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  TComponent* owner_;
  std::wstring name_;
  std::vector<TComponent*> components_;
  bool destroying_ = false;
};

}  // namespace tk
