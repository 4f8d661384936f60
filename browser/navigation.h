#pragma once
// The values a navigation carries, in a form every engine can give and take:
// the five arguments of a navigation are each empty, a 32-bit number, text or
// bytes. Platform-free.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace browser {

class NavValue {
 public:
  NavValue() = default;
  NavValue(std::int32_t number) : value_(number) {}
  NavValue(std::wstring text) : value_(std::move(text)) {}
  NavValue(std::vector<std::uint8_t> bytes) : value_(std::move(bytes)) {}

  bool Empty() const { return std::holds_alternative<std::monostate>(value_); }
  const std::int32_t* Number() const { return std::get_if<std::int32_t>(&value_); }
  const std::wstring* Text() const { return std::get_if<std::wstring>(&value_); }
  const std::vector<std::uint8_t>* Bytes() const {
    return std::get_if<std::vector<std::uint8_t>>(&value_);
  }

  // The value as text: a number in decimal, nothing for empty or bytes.
  std::wstring ToText() const;

  bool operator==(const NavValue&) const = default;

 private:
  std::variant<std::monostate, std::int32_t, std::wstring, std::vector<std::uint8_t>> value_;
};

// The four arguments after the URL; an empty one is left out.
struct NavigationArgs {
  NavValue flags;
  NavValue targetFrameName;
  NavValue postData;
  NavValue headers;
  bool operator==(const NavigationArgs&) const = default;
};

// Which frame of the page an event is about: an identity only, never read.
using FrameRef = const void*;

}  // namespace browser
