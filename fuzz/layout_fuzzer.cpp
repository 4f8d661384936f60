// Layout text from anywhere. Text that is read must survive a round trip:
// written out again in the layout format and read back, it gives the same
// objects, properties and values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "toolkit/exception.h"
#include "toolkit/layout_parser.h"
#include "toolkit/text_encoding.h"

namespace {

void PutUtf8(std::string& out, const std::wstring& text) {
  out += tk::Utf8FromWide(text);
}

void Write(std::string& out, const tk::LayoutObject& object) {
  out += "object ";
  PutUtf8(out, object.name);
  out += ": ";
  PutUtf8(out, object.className);
  out += '\n';
  for (const tk::LayoutProperty& property : object.properties) {
    PutUtf8(out, property.name);
    out += " = ";
    const tk::LayoutValue& value = property.value;
    switch (value.GetKind()) {
      case tk::LayoutValue::lvInteger:
        out += std::to_string(value.AsInteger());
        break;
      case tk::LayoutValue::lvString: {
        // A quote inside a string is written twice.
        std::wstring quoted;
        for (const wchar_t c : value.AsString()) quoted += c == L'\'' ? L"''" : std::wstring(1, c);
        out += '\'';
        PutUtf8(out, quoted);
        out += '\'';
        break;
      }
      case tk::LayoutValue::lvIdentifier:
        PutUtf8(out, value.AsIdentifier());
        break;
    }
    out += '\n';
  }
  for (const tk::LayoutObject& child : object.children) Write(out, child);
  out += "end\n";
}

bool Same(const tk::LayoutValue& a, const tk::LayoutValue& b) {
  if (a.GetKind() != b.GetKind()) return false;
  switch (a.GetKind()) {
    case tk::LayoutValue::lvInteger:
      return a.AsInteger() == b.AsInteger();
    case tk::LayoutValue::lvString:
      return a.AsString() == b.AsString();
    case tk::LayoutValue::lvIdentifier:
      return a.AsIdentifier() == b.AsIdentifier();
  }
  return false;
}

bool Same(const tk::LayoutObject& a, const tk::LayoutObject& b) {
  if (a.name != b.name || a.className != b.className) return false;
  if (a.properties.size() != b.properties.size() || a.children.size() != b.children.size()) {
    return false;
  }
  for (size_t i = 0; i < a.properties.size(); ++i) {
    if (a.properties[i].name != b.properties[i].name) return false;
    if (!Same(a.properties[i].value, b.properties[i].value)) return false;
  }
  for (size_t i = 0; i < a.children.size(); ++i) {
    if (!Same(a.children[i], b.children[i])) return false;
  }
  return true;
}

// What a value tells the binder: a description for error messages, and a
// truth value only for the identifiers True and False.
void CheckValues(const tk::LayoutObject& object) {
  for (const tk::LayoutProperty& property : object.properties) {
    const tk::LayoutValue& value = property.value;
    FuzzCheck(!value.Describe().empty(), "every value has a description");
    const bool isIdentifier = value.GetKind() == tk::LayoutValue::lvIdentifier;
    const bool isTrue = isIdentifier && value.AsIdentifier() == L"True";
    const bool isFalse = isIdentifier && value.AsIdentifier() == L"False";
    try {
      FuzzCheck(value.AsBoolean() == isTrue && (isTrue || isFalse),
                "True and False alone are truths");
    } catch (const tk::Exception&) {
      FuzzCheck(!isTrue && !isFalse, "True and False are truths");
    }
  }
  for (const tk::LayoutObject& child : object.children) CheckValues(child);
}

bool AllNamed(const tk::LayoutObject& object) {
  if (object.name.empty() || object.className.empty()) return false;
  return std::all_of(object.children.begin(), object.children.end(),
                     [](const tk::LayoutObject& child) { return AllNamed(child); });
}

int Depth(const tk::LayoutObject& object) {
  int deepest = 0;
  for (const tk::LayoutObject& child : object.children) deepest = std::max(deepest, Depth(child));
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tk::LayoutObject layout;
  try {
    layout = tk::ParseLayout(text);
  } catch (const tk::Exception&) {
    return 0;
  }
  FuzzCheck(AllNamed(layout), "every object has a name and a class");
  FuzzCheck(Depth(layout) <= tk::kLayoutMaxNesting, "nesting within the limit");
  CheckValues(layout);

  std::string written;
  Write(written, layout);
  tk::LayoutObject reread;
  try {
    reread = tk::ParseLayout(written);
  } catch (const tk::Exception&) {
    FuzzCheck(false, "a layout that was read reads again once written out");
  }
  FuzzCheck(Same(layout, reread), "the same layout after a round trip");
  return 0;
}
