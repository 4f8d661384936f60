/*
 * Keeps each component's owned components in creation order and frees them with their owner.
 * Construction registers with the owner. Destruction first spreads the destroying state, then
 * deletes the owned components, then unregisters from the owner.
 */
#include "toolkit/component.h"

#include <algorithm>

#include "toolkit/exception.h"

namespace tk {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Newest first, so that a component outlives the ones created after it.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    // Cleared before the delete, so the child's destructor does not call RemoveComponent on this
    // list, which has already been popped.
    last->owner_ = nullptr;
    delete last;
  }
  if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
  // Stops a second pass: the destructor calls Destroying even when an owner already did.
  if (destroying_) return;
  destroying_ = true;
  EnteredDestroyingState();
  for (TComponent* component : components_) component->Destroying();
}

void TComponent::SetLayoutProperty(const std::wstring& name, const LayoutValue& /*value*/,
                                   LayoutContext& /*context*/) {
  if (name == L"Name") return;
  throw Exception(L"Layout error: " + name_ + L" has no property " + name);
}

void TComponent::AddLayoutChild(TComponent* child) {
  throw Exception(L"Layout error: " + name_ + L" cannot hold " + child->Name());
}

void TComponent::InsertComponent(TComponent* component) {
  components_.push_back(component);
}

void TComponent::RemoveComponent(TComponent* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
}

}  // namespace tk
