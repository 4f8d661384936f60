/*
 * Holds RAII owners for BSTR and VARIANT, plus conversions between wide text and the system ANSI
 * code page. OleBstr frees its string on Reset, destruction or move-assignment; Attach and Detach
 * pass ownership in and out without copying. OleVariant clears its value the same way, copies with
 * VariantCopy, and leaves a moved-from variant VT_EMPTY. The conversions throw tk::EOleError or
 * tk::EOutOfResources rather than returning partial text.
 */
#include "browser/ole_variant.h"

#include <climits>
#include <utility>

#include "browser/ole_error.h"
#include "toolkit/exception.h"

namespace browser {

namespace {

// The conversion functions count in int.
int CheckedLength(size_t length) {
  // The Win32 conversion calls take an int character count, so longer text is rejected before the
  // cast.
  if (length > static_cast<size_t>(INT_MAX)) {
    throw tk::EOutOfResources(L"Text too long to convert");
  }
  return static_cast<int>(length);
}

}  // namespace

// ---- OleBstr ----

OleBstr::OleBstr(std::wstring_view text) {
  // SysAllocStringLen takes a UINT count, and this guard also keeps the byte size within UINT.
  if (text.size() > UINT_MAX / sizeof(wchar_t)) throw tk::EOutOfResources(L"Text too long");
  // The length is given explicitly, so embedded NULs are kept.
  s_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (s_ == nullptr) throw tk::EOutOfResources(L"Out of memory");
}

OleBstr& OleBstr::operator=(OleBstr&& other) noexcept {
  // The self-check matters: without it, Reset would free the string that Detach is about to
  // return.
  if (this != &other) {
    Reset();
    s_ = other.Detach();
  }
  return *this;
}

// No copy is made; the new owner will free s.
OleBstr OleBstr::Attach(BSTR s) noexcept {
  OleBstr b;
  b.s_ = s;
  return b;
}

BSTR OleBstr::Detach() noexcept {
  return std::exchange(s_, nullptr);
}

void OleBstr::Reset() noexcept {
  if (s_ != nullptr) SysFreeString(std::exchange(s_, nullptr));
}

BSTR* OleBstr::Put() noexcept {
  // The old string is freed first, so a callee writing into the slot does not leak it.
  Reset();
  return &s_;
}

std::wstring OleBstr::Str() const {
  if (s_ == nullptr) return {};
  // SysStringLen gives the stored length, so embedded NULs survive.
  return std::wstring(s_, SysStringLen(s_));
}

// ---- OleVariant ----

OleVariant::OleVariant(std::wstring_view text) : OleVariant() {
  // If allocation throws, v_ is still VT_EMPTY from the delegated constructor.
  OleBstr s(text);
  V_VT(&v_) = VT_BSTR;
  V_BSTR(&v_) = s.Detach();
}

OleVariant OleVariant::FromBool(bool value) noexcept {
  OleVariant v;
  V_VT(&v.v_) = VT_BOOL;
  V_BOOL(&v.v_) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

OleVariant OleVariant::Attach(VARIANT& v) noexcept {
  OleVariant owner;
  // A plain struct copy; re-initialising the source leaves a single owner to clear the value.
  owner.v_ = v;
  VariantInit(&v);
  return owner;
}

OleVariant::OleVariant(const OleVariant& other) : OleVariant() {
  // The delegated constructor initialised v_ first, so the destructor stays valid if VariantCopy
  // fails and OleCheck throws.
  OleCheck(VariantCopy(&v_, const_cast<VARIANT*>(&other.v_)));
}

OleVariant& OleVariant::operator=(const OleVariant& other) {
  if (this != &other) {
    // The copy is made first, so a failed copy leaves *this unchanged.
    OleVariant copy(other);
    *this = std::move(copy);
  }
  return *this;
}

OleVariant::OleVariant(OleVariant&& other) noexcept : v_(other.v_) {
  VariantInit(&other.v_);
}

OleVariant& OleVariant::operator=(OleVariant&& other) noexcept {
  if (this != &other) {
    // The held value is released before the new one is taken over.
    VariantClear(&v_);
    v_ = other.v_;
    VariantInit(&other.v_);
  }
  return *this;
}

VARIANT* OleVariant::Put() noexcept {
  VariantClear(&v_);
  return &v_;
}

// ---- conversions ----

std::wstring VariantToString(const VARIANT& v) {
  OleVariant text;
  // Fails with tk::EOleError for values with no text form, for example an array.
  OleCheck(VariantChangeType(text.Get(), const_cast<VARIANT*>(&v), 0, VT_BSTR));
  // The BSTR is taken out of the variant, so the temporary OleBstr frees it after the copy.
  return OleBstr::Attach(std::exchange(V_BSTR(text.Get()), nullptr)).Str();
}

std::string VariantToNarrow(const VARIANT& v) {
  return ToNarrow(VariantToString(v));
}

std::string ToNarrow(std::wstring_view text) {
  // Empty text returns early, because a zero-length call returns 0, which below would count as
  // failure.
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  // A best-fit look-alike could turn text into a launch link it is not
  // (full-width letters into ASCII ones). UTF-8 represents everything and
  // takes no such flag.
  const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  // The first call only measures. The length is explicit, so no terminating NUL is counted: "abc"
  // measures 3 in a single-byte code page.
  const int size =
      WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) ThrowOleError(HRESULT_FROM_WIN32(GetLastError()));
  std::string out(static_cast<size_t>(size), '\0');
  // A second call that writes fewer bytes than measured is also treated as failure.
  if (WideCharToMultiByte(CP_ACP, flags, text.data(), length, out.data(), size, nullptr, nullptr) !=
      size) {
    ThrowOleError(HRESULT_FROM_WIN32(GetLastError()));
  }
  return out;
}

std::wstring FromNarrow(std::string_view text) {
  // Empty text returns early, for the same zero-return reason as in ToNarrow.
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (size <= 0) ThrowOleError(HRESULT_FROM_WIN32(GetLastError()));
  std::wstring out(static_cast<size_t>(size), L'\0');
  // As in ToNarrow, the writing call must produce exactly the measured count.
  if (MultiByteToWideChar(CP_ACP, 0, text.data(), length, out.data(), size) != size) {
    ThrowOleError(HRESULT_FROM_WIN32(GetLastError()));
  }
  return out;
}

}  // namespace browser
