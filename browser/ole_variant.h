#pragma once
// Owners for the two OLE value types the browser layer hands around, and the
// string conversions that go with them.

#include <ole2.h>
#include <windows.h>

#include <string>
#include <string_view>

#include "browser/narrow_text.h"

namespace browser {

// Owner of one BSTR.
class OleBstr {
 public:
  OleBstr() = default;
  explicit OleBstr(std::wstring_view text);  // raises tk::EOutOfResources
  OleBstr(const OleBstr&) = delete;
  OleBstr& operator=(const OleBstr&) = delete;
  OleBstr(OleBstr&& other) noexcept : s_(other.Detach()) {}
  OleBstr& operator=(OleBstr&& other) noexcept;
  ~OleBstr() { Reset(); }

  static OleBstr Attach(BSTR s) noexcept;
  BSTR Detach() noexcept;
  void Reset() noexcept;
  // For out-parameters: frees what is held and hands out the slot.
  BSTR* Put() noexcept;

  BSTR Get() const noexcept { return s_; }
  // A null BSTR is the empty string.
  std::wstring Str() const;

 private:
  BSTR s_ = nullptr;
};

// Owner of one VARIANT: VariantInit on creation, VariantClear on release.
class OleVariant {
 public:
  OleVariant() noexcept { VariantInit(&v_); }
  explicit OleVariant(std::wstring_view text);  // VT_BSTR; raises tk::EOutOfResources
  static OleVariant FromBool(bool value) noexcept;
  // Takes over the contents of v, leaving v empty.
  static OleVariant Attach(VARIANT& v) noexcept;

  OleVariant(const OleVariant& other);  // deep copy; raises tk::EOleError
  OleVariant& operator=(const OleVariant& other);
  OleVariant(OleVariant&& other) noexcept;
  OleVariant& operator=(OleVariant&& other) noexcept;
  ~OleVariant() { VariantClear(&v_); }

  VARIANT* Get() noexcept { return &v_; }
  const VARIANT* Get() const noexcept { return &v_; }
  VARTYPE Type() const noexcept { return V_VT(&v_); }
  // For out-parameters: clears what is held and hands out the variant.
  VARIANT* Put() noexcept;

 private:
  VARIANT v_{};
};

// The value as text, as VariantChangeType renders it (references are
// followed); raises tk::EOleError when the value has no text form.
std::wstring VariantToString(const VARIANT& v);
// The same, narrowed through the system's ANSI code page.
std::string VariantToNarrow(const VARIANT& v);

}  // namespace browser
