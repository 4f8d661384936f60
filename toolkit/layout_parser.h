#pragma once
// Window layouts are data: a small text format stored as a resource of the
// executable, one per form, read when the form is constructed.
//
//   object Form1: TForm1
//     Caption = 'Quorvale1.0'
//     ClientWidth = 1134
//     OnCreate = FormCreate
//     object Panel1: TPanel
//       Color = clBlack
//     end
//   end
//
// Values are integers, quoted strings ('' stands for a quote; the file is
// UTF-8) and identifiers (constants, True/False, handler and component names).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

class LayoutValue {
 public:
  enum Kind { lvInteger, lvString, lvIdentifier };

  static LayoutValue Integer(int64_t v);
  static LayoutValue String(std::wstring v);
  static LayoutValue Identifier(std::wstring v);

  Kind GetKind() const { return kind_; }
  // Each accessor raises a layout error naming the expected kind.
  int32_t AsInteger() const;
  const std::wstring& AsString() const;
  const std::wstring& AsIdentifier() const;
  bool AsBoolean() const;
  std::wstring Describe() const;

 private:
  Kind kind_ = lvInteger;
  int64_t integer_ = 0;
  std::wstring text_;
};

struct LayoutProperty {
  std::wstring name;
  LayoutValue value;
};

struct LayoutObject {
  std::wstring name;
  std::wstring className;
  std::vector<LayoutProperty> properties;
  std::vector<LayoutObject> children;
};

// Deepest nesting of objects accepted, the root being level 1. Real forms
// nest a handful of levels; the limit keeps the parser's recursion, and the
// binder's over the result, far from the end of any thread's stack.
inline constexpr int kLayoutMaxNesting = 64;

// Raises Exception with the line number on any syntax fault.
LayoutObject ParseLayout(std::string_view utf8Text);

std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace tk
