#pragma once
// A class's layout properties as one table from name to setter. A name the
// table does not hold goes on to the base class, which raises for the names
// no class knows.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/layout_binder.h"

namespace tk {

template <typename T>
class PropertyTable {
 public:
  using Setter = void (*)(T& target, const LayoutValue& value, LayoutContext& context);

  // The names are literals: the table keeps views of them.
  PropertyTable(std::initializer_list<std::pair<std::wstring_view, Setter>> setters)
      : setters_(setters) {}

  // False, and nothing set, when the table does not hold the name.
  bool Apply(T& target, const std::wstring& name, const LayoutValue& value,
             LayoutContext& context) const {
    for (const auto& [key, setter] : setters_) {
      if (key == name) {
        setter(target, value, context);
        return true;
      }
    }
    return false;
  }

 private:
  // A dozen names at most: a scan costs less code than a tree per class, and
  // the shipped executable has a size to keep.
  std::vector<std::pair<std::wstring_view, Setter>> setters_;
};

// Setters for the properties that store a value in a public member as it is.
namespace property {

template <typename>
struct MemberOf;
template <typename Class, typename Type>
struct MemberOf<Type Class::*> {
  using ClassType = Class;
  using MemberType = Type;
};

template <auto Member>
using ClassOf = typename MemberOf<decltype(Member)>::ClassType;
template <auto Member>
using TypeOf = typename MemberOf<decltype(Member)>::MemberType;

template <auto Member>
void Integer(ClassOf<Member>& target, const LayoutValue& value, LayoutContext& /*context*/) {
  target.*Member = value.AsInteger();
}

template <auto Member>
void Boolean(ClassOf<Member>& target, const LayoutValue& value, LayoutContext& /*context*/) {
  target.*Member = value.AsBoolean();
}

template <auto Member>
void String(ClassOf<Member>& target, const LayoutValue& value, LayoutContext& /*context*/) {
  target.*Member = value.AsString();
}

// An event: the value names one of the form's handlers.
template <auto Member>
void Handler(ClassOf<Member>& target, const LayoutValue& value, LayoutContext& context) {
  target.*Member = context.Handler<TypeOf<Member>>(value);
}

// Accepted for the layouts' sake, with no effect here.
template <typename T>
void Ignored(T& /*target*/, const LayoutValue& /*value*/, LayoutContext& /*context*/) {}

}  // namespace property

}  // namespace tk
