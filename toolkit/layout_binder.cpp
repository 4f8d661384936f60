/*
 * Builds a form's components from a parsed layout. Build applies the root's properties, then
 * BuildChildren creates each nested object by its class factory, registers it by name, binds any
 * matching field, attaches it to its parent and recurses. Only after the whole tree exists are
 * references resolved, fields checked and Loaded called. Then `meanwhile` runs, and after it the
 * deferred finishes.
 */
#include "toolkit/layout_binder.h"

#include <utility>

namespace tk {

void LayoutContext::Reference(const LayoutValue& value, std::function<void(TComponent*)> assign) {
  references_.emplace_back(value.AsIdentifier(), std::move(assign));
}

void LayoutContext::RegisterComponent(TComponent* component) {
  // A duplicate name overwrites the earlier entry, so references resolve to the last component
  // registered under it.
  components_[component->Name()] = component;
}

void LayoutContext::ResolveReferences() {
  for (auto& [name, assign] : references_) {
    auto it = components_.find(name);
    if (it == components_.end()) throw Exception(L"Layout error: no component named " + name);
    assign(it->second);
  }
  references_.clear();
}

void LayoutContext::RunDeferred() {
  // Finishes run from a local copy; one that calls Defer again adds to deferred_, which this call
  // does not run.
  std::vector<std::function<void()>> deferred = std::move(deferred_);
  deferred_.clear();
  for (const auto& finish : deferred) finish();
}

void LayoutBinder::Build(TComponent& root, const LayoutObject& layout,
                         const ResourceSource& resources, const std::function<void()>& meanwhile) {
  LayoutContext context(methods_, resources);
  context.RegisterComponent(&root);
  ApplyProperties(root, layout, context);
  BuildChildren(root, root, layout, context);
  context.ResolveReferences();
  for (const auto& [name, assign] : fields_) {
    (void)assign;
    // Fields are bound during BuildChildren; this catches names that no layout object carried.
    bool found = false;
    for (int i = 0; i < root.ComponentCount(); ++i) {
      if (root.Components(i)->Name() == name) found = true;
    }
    if (!found) throw Exception(L"Layout error: component " + name + L" is missing");
  }
  for (int i = 0; i < root.ComponentCount(); ++i) root.Components(i)->Loaded();
  root.Loaded();
  // Runs before RunDeferred, so a large picture's decoding overlaps with it.
  if (meanwhile) meanwhile();
  context.RunDeferred();
}

void LayoutBinder::BuildChildren(TComponent& owner, TComponent& parent, const LayoutObject& object,
                                 LayoutContext& context) {
  for (const LayoutObject& child : object.children) {
    auto factory = factories_.find(child.className);
    if (factory == factories_.end()) {
      throw Exception(L"Layout error: unknown class " + child.className + L" of " + child.name);
    }
    // Every component is owned by root, whatever its layout parent.
    TComponent* component = factory->second(&owner);
    component->SetName(child.name);
    context.RegisterComponent(component);
    auto field = fields_.find(child.name);
    if (field != fields_.end()) field->second(component);
    parent.AddLayoutChild(component);
    ApplyProperties(*component, child, context);
    BuildChildren(owner, *component, child, context);
  }
}

void LayoutBinder::ApplyProperties(TComponent& component, const LayoutObject& object,
                                   LayoutContext& context) {
  for (const LayoutProperty& property : object.properties) {
    component.SetLayoutProperty(property.name, property.value, context);
  }
}

}  // namespace tk
