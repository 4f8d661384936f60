/*
 * Checks the OLE owners and helpers: OleBstr and OleVariant ownership (embedded nulls, moves, deep
 * copies, release of held objects), VariantToString and the OleError it raises, and wide/narrow
 * conversion through the system ANSI code page. It also checks the error-text builders
 * OleErrorText, OleCheck and ThrowInvokeError. Code-page tests skip on machines where their case
 * cannot occur. Tests that leave a thread error object through SetErrorInfo must also take it
 * back, so that a later OleCheck does not pick it up.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/ole_error.h"
#include "browser/ole_events.h"
#include "browser/ole_variant.h"
#include "toolkit/exception.h"

namespace browser {
namespace {

using namespace std::string_literals;

ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// A sink that ignores every event; it exists so OleBrowserEvents::Create yields a real IDispatch
// whose reference count can be watched.
class NullSink : public BrowserEventSink {
 public:
  void BeforeNavigate2(IDispatch*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                       VARIANT_BOOL*) override {}
  void NavigateComplete2(IDispatch*, VARIANT*) override {}
  void DocumentComplete(IDispatch*, VARIANT*) override {}
  void DownloadComplete() override {}
  void ReportException(std::exception_ptr) noexcept override {}
};

// ---- owners ----

TEST(OleBstr, KeepsEmbeddedNullsAndTreatsNullAsEmpty) {
  // The s suffix keeps the embedded null, so the string has length 3; a plain literal would stop
  // after 'a'.
  const std::wstring text = L"a\0b"s;
  const OleBstr s(text);
  EXPECT_EQ(SysStringLen(s.Get()), 3u);
  EXPECT_EQ(s.Str(), text);
  EXPECT_EQ(OleBstr().Str(), L"");
}

TEST(OleBstr, MoveHandsOverTheString) {
  OleBstr a(L"url");
  const BSTR raw = a.Get();
  OleBstr b(std::move(a));
  EXPECT_EQ(b.Get(), raw);
  // The moved-from owner holds null, so its destructor frees nothing.
  EXPECT_EQ(a.Get(), nullptr);  // NOLINT(bugprone-use-after-move)
  OleBstr c(L"other");
  // Move assignment: c gives up "other" and takes over raw.
  c = std::move(b);
  EXPECT_EQ(c.Get(), raw);
}

TEST(OleVariant, StartsEmptyAndHoldsText) {
  EXPECT_EQ(OleVariant().Type(), VT_EMPTY);
  const OleVariant v(L"Content-Type: text/plain\r\n");
  ASSERT_EQ(v.Type(), VT_BSTR);
  EXPECT_EQ(std::wstring(V_BSTR(v.Get()), SysStringLen(V_BSTR(v.Get()))),
            L"Content-Type: text/plain\r\n");
}

TEST(OleVariant, FromBoolUsesVariantBooleans) {
  EXPECT_EQ(V_VT(OleVariant::FromBool(true).Get()), VT_BOOL);
  EXPECT_EQ(V_BOOL(OleVariant::FromBool(true).Get()), VARIANT_TRUE);
  EXPECT_EQ(V_BOOL(OleVariant::FromBool(false).Get()), VARIANT_FALSE);
}

TEST(OleVariant, CopyIsDeepAndMoveLeavesTheSourceEmpty) {
  OleVariant a(L"text");
  const OleVariant copy(a);
  ASSERT_EQ(copy.Type(), VT_BSTR);
  // A deep copy owns its own BSTR at a different address with the same text.
  EXPECT_NE(V_BSTR(copy.Get()), V_BSTR(a.Get()));
  EXPECT_EQ(VariantToString(*copy.Get()), L"text");

  const BSTR raw = V_BSTR(a.Get());
  const OleVariant moved(std::move(a));
  EXPECT_EQ(V_BSTR(moved.Get()), raw);
  EXPECT_EQ(a.Type(), VT_EMPTY);  // NOLINT(bugprone-use-after-move)
}

TEST(OleVariant, ReleasesTheObjectItHoldsWhenClearedOrDestroyed) {
  NullSink sink;
  const tk::ComPtr<OleBrowserEvents> object = OleBrowserEvents::Create(sink);
  IDispatch* raw = object.Get();
  {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    // The count sequence is 1 from object, 2 once v holds its own reference, 3 with the copy, 2
    // after Put clears owner, and 1 when copy leaves the scope.
    V_DISPATCH(&v) = tk::ComPtr<IDispatch>(raw).Detach();
    OleVariant owner = OleVariant::Attach(v);
    // Attach takes ownership and empties v, so v must not be cleared afterwards.
    EXPECT_EQ(V_VT(&v), VT_EMPTY);
    EXPECT_EQ(RefCount(raw), 2u);
    const OleVariant copy(owner);
    EXPECT_EQ(RefCount(raw), 3u);
    owner.Put();
    EXPECT_EQ(RefCount(raw), 2u);
  }
  EXPECT_EQ(RefCount(raw), 1u);
}

// ---- VARIANT to text ----

TEST(VariantToString, RendersValuesAndFollowsReferences) {
  OleVariant number;
  V_VT(number.Get()) = VT_I4;
  V_I4(number.Get()) = -42;
  EXPECT_EQ(VariantToString(*number.Get()), L"-42");

  EXPECT_EQ(VariantToString(*OleVariant().Get()), L"");

  // The s suffix keeps "\0tail", so the text must survive past the embedded null.
  OleVariant text(L"xlient://loadgame|http://127.0.0.1/game\0tail"s);
  EXPECT_EQ(VariantToString(*text.Get()), L"xlient://loadgame|http://127.0.0.1/game\0tail"s);

  VARIANT byRefString;
  VariantInit(&byRefString);
  V_VT(&byRefString) = VT_BYREF | VT_BSTR;
  // Points at the BSTR that text owns; the reference owns nothing.
  V_BSTRREF(&byRefString) = &V_BSTR(text.Get());
  EXPECT_EQ(VariantToString(byRefString), L"xlient://loadgame|http://127.0.0.1/game\0tail"s);

  VARIANT byRefVariant;
  VariantInit(&byRefVariant);
  V_VT(&byRefVariant) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&byRefVariant) = number.Get();
  EXPECT_EQ(VariantToString(byRefVariant), L"-42");
}

// VT_NULL has no text, so EOleError is expected with DISP_E_TYPEMISMATCH and the status written in
// hex in the message.
TEST(VariantToString, RaisesOleErrorForAValueWithoutText) {
  OleVariant null;
  V_VT(null.Get()) = VT_NULL;
  try {
    VariantToString(*null.Get());
    FAIL() << "no exception";
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Status(), DISP_E_TYPEMISMATCH);
    EXPECT_NE(e.Message().find(L"0x80020005"), std::wstring::npos) << ToNarrow(e.Message());
  }
}

TEST(VariantToNarrow, NarrowsTheText) {
  EXPECT_EQ(VariantToNarrow(*OleVariant(L"http://127.0.0.1/game?a=1").Get()),
            "http://127.0.0.1/game?a=1");
}

// ---- the system's ANSI code page ----

TEST(NarrowConversion, EmptyAndAsciiRoundTripWithEmbeddedNulls) {
  EXPECT_EQ(ToNarrow(L""), "");
  EXPECT_EQ(FromNarrow(""), L"");
  const std::wstring wide = L"loadgame|http://h/p?x=1\0end"s;
  const std::string narrow = "loadgame|http://h/p?x=1\0end"s;
  EXPECT_EQ(ToNarrow(wide), narrow);
  EXPECT_EQ(FromNarrow(narrow), wide);
}

TEST(NarrowConversion, UnrepresentableCharacterBecomesTheDefaultCharacter) {
  CPINFO info{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  // A double-byte code page may map U+4E2D, so the test only runs on single-byte pages, where that
  // character has no mapping.
  if (info.MaxCharSize != 1) GTEST_SKIP() << "a double-byte code page represents U+4E2D";
  const std::string expected = "a"s + static_cast<char>(info.DefaultChar[0]) + "b";
  EXPECT_EQ(ToNarrow(L"a\u4e2db"), expected);
}

TEST(NarrowConversion, FullWidthLettersBecomeTheDefaultCharacterNotTheirLookAlikes) {
  CPINFO info{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  if (GetACP() == CP_UTF8 || info.MaxCharSize != 1) {
    GTEST_SKIP() << "code page " << GetACP() << " represents full-width letters";
  }
  // U+FF01..U+FF5E are the full-width forms of ASCII 0x21..0x7E.
  std::wstring wide;
  // Shifts each letter into the full-width block, for example 'l' (0x6C) becomes 0xFF01 + 0x4B =
  // U+FF4C.
  for (char c : "lient"s) wide += static_cast<wchar_t>(0xFF01 + (c - 0x21));
  // The case that matters is a code page whose best fit gives the ASCII word.
  std::string bestFit(16, '\0');
  // With no flags, WideCharToMultiByte may use best-fit mapping. If that yields the ASCII word,
  // ToNarrow must still give one default character per input character.
  bestFit.resize(
      static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                              bestFit.data(), 16, nullptr, nullptr)));
  if (bestFit != "lient") GTEST_SKIP() << "code page " << GetACP() << " has no look-alikes";

  EXPECT_EQ(ToNarrow(wide), std::string(wide.size(), static_cast<char>(info.DefaultChar[0])));
}

TEST(NarrowConversion, WesternCodePageMapsAccentedLetters) {
  // Code page 1252 maps U+00E9 to byte 0xE9 in both directions.
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  EXPECT_EQ(ToNarrow(L"caf\u00e9"), "caf\xe9");
  EXPECT_EQ(FromNarrow("caf\xe9"), L"caf\u00e9");
}

// ---- error texts ----

TEST(OleErrorText, JoinsTrimmedTextAndStatus) {
  struct Case {
    std::wstring text;
    HRESULT status;
    std::wstring expected;
  };
  // Trailing CR/LF is trimmed before the status is appended. Empty or whitespace-only text falls
  // back to "OLE error" followed by the status as eight upper-case hex digits.
  const Case cases[] = {
      {L"Unspecified error", E_FAIL, L"Unspecified error (0x80004005)"},
      {L"Unspecified error\r\n", E_FAIL, L"Unspecified error (0x80004005)"},
      {L"", E_NOINTERFACE, L"OLE error 0x80004002"},
      {L" \r\n", static_cast<HRESULT>(0x800C0005), L"OLE error 0x800C0005"},
  };
  for (const Case& c : cases) EXPECT_EQ(OleErrorText(c.text, c.status), c.expected);
}

TEST(ThrowOleError, CarriesTheSystemTextAndTheStatus) {
  const std::wstring system = SystemMessage(E_OUTOFMEMORY);
  EXPECT_FALSE(system.empty());
  // The system text must come back without a trailing newline.
  EXPECT_NE(system.back(), L'\n');
  try {
    OleCheck(E_OUTOFMEMORY);
    FAIL() << "no exception";
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Status(), E_OUTOFMEMORY);
    EXPECT_EQ(e.Message(), OleErrorText(system, E_OUTOFMEMORY));
  }
  // S_FALSE is a success code, so OleCheck does not throw.
  EXPECT_NO_THROW(OleCheck(S_FALSE));
}

// An object that leaves error objects for one interface only.
class ErrorSource final : public ISupportErrorInfo {
 public:
  // Hands out this without counting. AddRef and Release return fixed values because each test
  // keeps the object on its stack.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISupportErrorInfo)) {
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Claims error objects only for IDispatch, so OleCheck should read the thread's error object
  // only when asked about that interface.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
    return IsEqualIID(iid, IID_IDispatch) ? S_OK : S_FALSE;
  }
};

// Creates an error object with the given description and makes it the thread's current one. An
// ASSERT failure here returns only from this helper.
void LeaveErrorObject(const wchar_t* description) {
  tk::ComPtr<ICreateErrorInfo> create;
  ASSERT_EQ(CreateErrorInfo(create.Put()), S_OK);
  create->SetDescription(const_cast<LPOLESTR>(description));
  const tk::ComPtr<IErrorInfo> info = create.As<IErrorInfo>();
  ASSERT_EQ(SetErrorInfo(0, info.Get()), S_OK);
}

TEST(ThrowOleError, PrefersTheObjectsOwnErrorText) {
  ErrorSource source;
  LeaveErrorObject(L"The control refused");
  try {
    OleCheck(E_ACCESSDENIED, &source, IID_IDispatch);
    FAIL() << "no exception";
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Status(), E_ACCESSDENIED);
    // The error object's description takes the place of the system text, with the status still
    // appended.
    EXPECT_EQ(e.Message(), L"The control refused (0x80070005)");
  }
}

TEST(ThrowOleError, IgnoresErrorObjectsForOtherInterfaces) {
  ErrorSource source;
  LeaveErrorObject(L"Stale text");
  try {
    // IID_IOleObject is refused by InterfaceSupportsErrorInfo, so the system text is used and the
    // error object stays set.
    OleCheck(E_ACCESSDENIED, &source, IID_IOleObject);
    FAIL() << "no exception";
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Message(), OleErrorText(SystemMessage(E_ACCESSDENIED), E_ACCESSDENIED));
  }
  tk::ComPtr<IErrorInfo> stale;
  GetErrorInfo(0, stale.Put());  // leave no error object to the next test
}

// Deferred fill-in callback: it supplies the description and scode only when it is called.
HRESULT STDAPICALLTYPE FillIn(EXCEPINFO* info) {
  info->bstrDescription = SysAllocString(L"Filled in late");
  info->scode = E_INVALIDARG;
  return S_OK;
}

// For DISP_E_EXCEPTION, the status comes from scode and the text from the description. The
// EXCEPINFO strings are expected to be freed and their fields set to null.
TEST(ThrowInvokeError, UsesTheExceptionsTextAndCodeAndFreesItsStrings) {
  EXCEPINFO info{};
  info.bstrSource = SysAllocString(L"Control");
  info.bstrDescription = SysAllocString(L"Bad property");
  info.scode = E_ACCESSDENIED;
  try {
    ThrowInvokeError(DISP_E_EXCEPTION, info);
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Status(), E_ACCESSDENIED);
    EXPECT_EQ(e.Message(), L"Bad property (0x80070005)");
  }
  EXPECT_EQ(info.bstrSource, nullptr);
  EXPECT_EQ(info.bstrDescription, nullptr);

  EXCEPINFO deferred{};
  // With no description present, the deferred callback runs first, giving E_INVALIDARG and "Filled
  // in late (0x80070057)".
  deferred.pfnDeferredFillIn = FillIn;
  try {
    ThrowInvokeError(DISP_E_EXCEPTION, deferred);
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Status(), E_INVALIDARG);
    EXPECT_EQ(e.Message(), L"Filled in late (0x80070057)");
  }
  EXPECT_EQ(deferred.bstrDescription, nullptr);
}

TEST(ThrowInvokeError, OtherFailuresUseTheSystemText) {
  EXCEPINFO info{};
  try {
    // Any status other than DISP_E_EXCEPTION ignores the EXCEPINFO and uses the system text for
    // that status.
    ThrowInvokeError(DISP_E_MEMBERNOTFOUND, info);
  } catch (const tk::EOleError& e) {
    EXPECT_EQ(e.Status(), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(e.Message(),
              OleErrorText(SystemMessage(DISP_E_MEMBERNOTFOUND), DISP_E_MEMBERNOTFOUND));
  }
}

}  // namespace
}  // namespace browser
