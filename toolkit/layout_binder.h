#pragma once
// Binding a parsed layout to a form: the classes it may name, the form's
// published fields and handlers, and where its pictures come from.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/exception.h"
#include "toolkit/layout_parser.h"

namespace tk {

// Where a layout's pictures come from: the executable's resources, or a test's
// in-memory set.
class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // The bytes of the named resource, read where they lie for as long as the
  // source lives: the executable's own stay mapped, so a picture is decoded
  // from them without a copy. Raises when the resource is missing.
  virtual std::span<const uint8_t> Load(const std::wstring& name) const = 0;
};

// Handlers by name, typed by their signature.
class MethodTable {
 public:
  template <auto Method, typename Receiver>
  void Add(const std::wstring& name, Receiver* receiver) {
    using EventType = typename EventTypeOf<decltype(Method)>::Type;
    entries_[name] = std::any(EventType::template Bind<Method>(receiver));
  }

  template <typename EventType>
  EventType Find(const std::wstring& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) throw Exception(L"Layout error: no handler named " + name);
    const auto* event = std::any_cast<EventType>(&it->second);
    if (event == nullptr) throw Exception(L"Layout error: handler " + name + L" does not fit");
    return *event;
  }

 private:
  std::map<std::wstring, std::any> entries_;
};

// What a component may ask for while its properties are applied.
class LayoutContext {
 public:
  LayoutContext(const MethodTable& methods, const ResourceSource& resources)
      : methods_(methods), resources_(resources) {}

  template <typename EventType>
  EventType Handler(const LayoutValue& value) const {
    return methods_.Find<EventType>(value.AsIdentifier());
  }
  std::span<const uint8_t> Resource(const LayoutValue& value) const {
    return resources_.Load(value.AsString());
  }
  // A reference to another component of the same layout, resolved when the
  // whole layout has been built.
  void Reference(const LayoutValue& value, std::function<void(TComponent*)> assign);

  // What a property began and finishes once the whole layout is built and
  // the builder's `meanwhile` has run (LayoutBinder::Build); a raise there
  // fails the build as it would have at the property.
  void Defer(std::function<void()> finish) { deferred_.push_back(std::move(finish)); }

  void RegisterComponent(TComponent* component);
  void ResolveReferences();
  void RunDeferred();

 private:
  const MethodTable& methods_;
  const ResourceSource& resources_;
  std::map<std::wstring, TComponent*> components_;
  std::vector<std::pair<std::wstring, std::function<void(TComponent*)>>> references_;
  std::vector<std::function<void()>> deferred_;
};

// Builds a form's components from its layout and binds them to the form's
// published members and handlers.
class LayoutBinder {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;

  template <typename T>
  LayoutBinder& Field(const std::wstring& name, T*& slot) {
    fields_[name] = [&slot, name](TComponent* c) {
      slot = dynamic_cast<T*>(c);
      if (slot == nullptr) throw Exception(L"Layout error: " + name + L" has the wrong class");
    };
    return *this;
  }

  template <auto Method, typename Receiver>
  LayoutBinder& Handler(const std::wstring& name, Receiver* receiver) {
    methods_.Add<Method>(name, receiver);
    return *this;
  }

  template <typename T>
  LayoutBinder& Class(const std::wstring& className) {
    factories_[className] = [](TComponent* owner) -> TComponent* { return new T(owner); };
    return *this;
  }

  // Applies the root object's properties to root and creates every nested
  // object with root as owner. Every named field must be found. meanwhile,
  // when given, runs once every component is built and loaded, while what
  // their properties began goes on (a large picture's decoding), which is
  // finished after it.
  void Build(TComponent& root, const LayoutObject& layout, const ResourceSource& resources,
             const std::function<void()>& meanwhile = {});

 private:
  void BuildChildren(TComponent& owner, TComponent& parent, const LayoutObject& object,
                     LayoutContext& context);
  static void ApplyProperties(TComponent& component, const LayoutObject& object,
                              LayoutContext& context);

  std::map<std::wstring, std::function<void(TComponent*)>> fields_;
  std::map<std::wstring, Factory> factories_;
  MethodTable methods_;
};

}  // namespace tk
