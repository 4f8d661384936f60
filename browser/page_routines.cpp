/*
 * Acts on the page held by a BrowserHost, using two routes to the same document.
 * HidePageScrollbars and SetDispProperty work by name through IDispatch reads and a late-bound
 * property put. RunScript and StyleGamePage instead convert the host's document to IHTMLDocument2
 * and call MSHTML interfaces. Each routine returns quietly at the first missing object. Each keeps
 * the COM references it fetches in short scopes so that they are released early.
 */
#include "browser/page_routines.h"

#include <mshtml.h>

#include <string>

#include "browser/compat_mode.h"
#include "browser/late_binding.h"
#include "browser/ole_error.h"
#include "browser/ole_variant.h"

namespace browser {

namespace {

// The title as the ANSI code page renders it: a character the code page
// cannot represent comes back as its default character.
std::wstring ThroughAnsiCodePage(std::wstring_view text) {
  return FromNarrow(ToNarrow(text));
}

}  // namespace

void HidePageScrollbars(BrowserHost& host) {
  const tk::ComPtr<IDispatch> control = host.AutomationObject();
  if (!control) return;

  std::wstring mode;
  {
    // The first document reference lives only in this block, so it is released before the document
    // is fetched again.
    const tk::ComPtr<IDispatch> document = ObjectOf(GetProperty(control.Get(), L"document"));
    if (!document) return;
    mode = StringOf(GetProperty(document.Get(), L"compatMode"));
  }

  // The document is read afresh, under the control's other spelling of it.
  const tk::ComPtr<IDispatch> document = ObjectOf(GetProperty(control.Get(), L"Document"));
  if (!document) return;
  const tk::ComPtr<IDispatch> element = ObjectOf(
      GetProperty(document.Get(), IsStandardsCompatMode(mode) ? L"documentElement" : L"body"));
  if (!element) return;
  const tk::ComPtr<IDispatch> style = ObjectOf(GetProperty(element.Get(), L"style"));
  if (!style) return;
  SetDispProperty(style.Get(), L"overflow", "hidden");
}

void SetDispProperty(IDispatch* target, const std::wstring& name, std::string_view value) {
  if (target == nullptr) ThrowOleError(E_POINTER);
  OleVariant argument(FromNarrow(value));

  DISPID id = DISPID_UNKNOWN;
  // GetIDsOfNames takes a non-const name array but only reads it, so casting away const on the
  // string's buffer is harmless.
  auto* names = const_cast<LPOLESTR>(name.c_str());
  OleCheck(target->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_SYSTEM_DEFAULT, &id));

  DISPID putId = DISPID_PROPERTYPUT;
  // A property put must carry exactly one named argument, DISPID_PROPERTYPUT. Here that gives one
  // argument (cArgs 1), and that same argument is the named one (cNamedArgs 1).
  DISPPARAMS params = {argument.Get(), &putId, 1, 1};
  EXCEPINFO info = {};
  UINT badArgument = 0;
  const HRESULT status = target->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT,
                                        &params, nullptr, &info, &badArgument);
  // Invoke's exception info goes along with the status, so a DISP_E_EXCEPTION failure can carry
  // the object's own description.
  if (FAILED(status)) ThrowInvokeError(status, info);
}

void RunScript(BrowserHost& host, const std::wstring& script) {
  tk::ComPtr<IHTMLDocument2> document;
  {
    const tk::ComPtr<IDispatch> fetched = host.Document();
    if (!fetched) return;
    // A document that is not HTML gives a null pointer here and the routine stops. The fetched
    // IDispatch is released when the block closes.
    document = fetched.As<IHTMLDocument2>();
  }
  if (!document) return;

  {
    tk::ComPtr<IHTMLWindow2> window;
    document->get_parentWindow(window.Put());
    if (!window) return;
    const OleBstr code(script);
    const OleBstr language(L"JavaScript");
    OleVariant result;
    // The HRESULT and the script's value are both ignored; the result variant releases whatever
    // the script returned when the block ends.
    window->execScript(code.Get(), language.Get(), result.Put());
  }  // the window goes before the document
}

std::optional<std::wstring> StyleGamePage(BrowserHost& host) {
  tk::ComPtr<IHTMLDocument2> document;
  {
    const tk::ComPtr<IDispatch> fetched = host.Document();
    if (fetched) document = fetched.As<IHTMLDocument2>();
  }
  if (!document) return std::nullopt;

  tk::ComPtr<IHTMLElement> body;
  document->get_body(body.Put());
  if (body) {
    tk::ComPtr<IHTMLStyle> style;
    body->get_style(style.Put());
    if (style) {
      const OleBstr none(L"none");
      style->put_border(none.Get());
      style->put_borderWidth(nullptr);  // the empty string, as a null string value
    }
  }

  OleBstr title;
  document->get_title(title.Put());
  return ThroughAnsiCodePage(title.Str());
}

}  // namespace browser
