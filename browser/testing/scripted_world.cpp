/*
 * Provides the fake COM objects of the scripted world. Every FakeObject counts the references it
 * hands out in both itself and the shared World (live, overReleases). Each object asks the World
 * for refusals and forgotten names, keyed by part and lower-cased name. Late-bound access goes
 * through each class's Members table and its Read or Write, while the HTML interface getters check
 * the same refusals. A Page builds its styles, then the elements that point at them, then the
 * document. SetDocument appends pages and never drops earlier ones.
 */
#include "browser/testing/scripted_world.h"

#include <array>
#include <optional>

namespace browser::scripted {
namespace {

constexpr DISPID kDocument = 203;  // as the control numbers it
// These numbers repeat across classes but are distinct within each class's Members table.
constexpr DISPID kCompatMode = 1;
constexpr DISPID kDocumentElement = 2;
constexpr DISPID kBody = 3;
constexpr DISPID kStyle = 1;
constexpr DISPID kOverflow = 1;
constexpr DISPID kBorder = 2;
constexpr DISPID kBorderWidth = 3;

// A null string stays apart from the empty one.
std::optional<std::wstring> TextOf(BSTR value) {
  // Null and empty must be told apart here because SysStringLen of a null BSTR is 0, just like an
  // empty string; the length also keeps any embedded nulls.
  if (value == nullptr) return std::nullopt;
  return std::wstring(value, SysStringLen(value));
}

}  // namespace

// FakeObject

ULONG FakeObject::Acquire() {
  // Every reference counts twice, once in this object and once in the world total that
  // LiveReferences reports.
  ++references_;
  ++world_.live;
  return static_cast<ULONG>(references_);
}

ULONG FakeObject::Drop() {
  // A release with no reference outstanding is counted as an over-release and leaves both counts
  // untouched.
  if (references_ == 0) {
    ++world_.overReleases;
    return 0;
  }
  --references_;
  --world_.live;
  return static_cast<ULONG>(references_);
}

const Refusal* FakeObject::Refused(std::wstring_view name) const {
  return world_.FindRefusal(part_, name);
}

bool FakeObject::Forgotten(std::wstring_view name) const {
  return world_.IsForgotten(part_, name);
}

void FakeObject::AnswerObject(IDispatch* object, VARIANT* out) const {
  // The out variant is cleared first. A found object is AddRef'd because the caller now owns that
  // reference.
  VariantInit(out);
  if (object != nullptr) {
    out->vt = VT_DISPATCH;
    out->pdispVal = object;
    object->AddRef();
    return;
  }
  // A missing object is answered with the configured type; a VT_DISPATCH answer carries a null
  // pointer.
  out->vt = world_.missingObject;
  if (out->vt == VT_DISPATCH) out->pdispVal = nullptr;
}

HRESULT FakeObject::Refuse(const Refusal& refusal, EXCEPINFO* info) {
  // Without a description, or without somewhere to put it, the plain status is returned.
  // Otherwise, for example, E_ACCESSDENIED with a description gives DISP_E_EXCEPTION with scode
  // E_ACCESSDENIED.
  if (refusal.description.empty() || info == nullptr) return refusal.status;
  *info = EXCEPINFO{};
  info->scode = refusal.status;
  info->bstrSource = SysAllocString(L"ScriptedBrowser");
  info->bstrDescription =
      SysAllocStringLen(refusal.description.data(), static_cast<UINT>(refusal.description.size()));
  return DISP_E_EXCEPTION;
}

// FakeStyle

bool FakeStyle::Answers(REFIID iid) const {
  return iid == __uuidof(IHTMLStyle) || Fake::Answers(iid);
}

std::span<const Member> FakeStyle::Members() const {
  static constexpr std::array kMembers = {
      Member{kOverflow, L"overflow", false, true},
      Member{kBorder, L"border", false, true},
      Member{kBorderWidth, L"borderWidth", false, true},
  };
  return kMembers;
}

HRESULT FakeStyle::Write(const Member& member, const VARIANT& value) {
  // A BSTR is recorded unchanged, so a null string stays null in the record.
  if (value.vt == VT_BSTR) {
    writes_.push_back({member.name, TextOf(value.bstrVal)});
    return S_OK;
  }
  OleVariant text;
  // Any other type is recorded as its text (a VT_I4 of 5 becomes "5"). If the conversion fails,
  // nothing is recorded and the failure is returned.
  const HRESULT status = VariantChangeType(text.Put(), const_cast<VARIANT*>(&value), 0, VT_BSTR);
  if (FAILED(status)) return status;
  writes_.push_back({member.name, TextOf(text.Get()->bstrVal)});
  return S_OK;
}

HRESULT FakeStyle::PutString(const wchar_t* name, BSTR value) {
  // Interface writes honour the same refusals as writes by name, with the name matched regardless
  // of case.
  if (const Refusal* refusal = Refused(name)) return refusal->status;
  writes_.push_back({name, TextOf(value)});
  return S_OK;
}

HRESULT FakeStyle::put_border(BSTR value) {
  return PutString(L"border", value);
}

HRESULT FakeStyle::put_borderWidth(BSTR value) {
  return PutString(L"borderWidth", value);
}

// FakeElement

bool FakeElement::Answers(REFIID iid) const {
  return iid == __uuidof(IHTMLElement) || Fake::Answers(iid);
}

std::span<const Member> FakeElement::Members() const {
  static constexpr std::array kMembers = {Member{kStyle, L"style", true, false}};
  return kMembers;
}

HRESULT FakeElement::Read(const Member& /*member*/, VARIANT* result) {
  AnswerObject(style_ != nullptr ? style_->Dispatch() : nullptr, result);
  return S_OK;
}

HRESULT FakeElement::get_style(IHTMLStyle** style) {
  // The out pointer is nulled before the refusal check, so a refused or absent style leaves it
  // null.
  if (style == nullptr) return E_POINTER;
  *style = nullptr;
  if (const Refusal* refusal = Refused(L"style")) return refusal->status;
  if (style_ != nullptr) {
    style_->AddRef();
    *style = style_;
  }
  return S_OK;
}

// FakeWindow

bool FakeWindow::Answers(REFIID iid) const {
  return iid == __uuidof(IHTMLWindow2) || iid == __uuidof(IHTMLFramesCollection2) ||
         Fake::Answers(iid);
}

HRESULT FakeWindow::execScript(BSTR code, BSTR language, VARIANT* result) {
  if (const Refusal* refusal = Refused(L"execScript")) return refusal->status;
  // emptyResultGiven is taken before VariantInit overwrites the result, so it reflects what the
  // caller passed in.
  scripts_.push_back({std::wstring(code, SysStringLen(code)),
                      std::wstring(language, SysStringLen(language)),
                      result != nullptr && result->vt == VT_EMPTY});
  if (result != nullptr) {
    VariantInit(result);
    // An object result is the window itself, with one counted reference that the caller must
    // release.
    if (world_.scriptObjectResult) {
      result->vt = VT_DISPATCH;
      result->pdispVal = Dispatch();
      AddRef();
    }
  }
  // The configured status is returned even when a result was filled in.
  return world_.scriptStatus;
}

// FakeDocument

bool FakeDocument::Answers(REFIID iid) const {
  // A non-HTML page answers only the base interfaces, so converting it to IHTMLDocument2 yields
  // null.
  if (page_.html && (iid == __uuidof(IHTMLDocument2) || iid == __uuidof(IHTMLDocument))) {
    return true;
  }
  return Fake::Answers(iid);
}

std::span<const Member> FakeDocument::Members() const {
  static constexpr std::array kMembers = {
      Member{kCompatMode, L"compatMode", true, false},
      Member{kDocumentElement, L"documentElement", true, false},
      Member{kBody, L"body", true, false},
  };
  return kMembers;
}

HRESULT FakeDocument::Read(const Member& member, VARIANT* result) {
  switch (member.id) {
    case kCompatMode:
      // Each read allocates a fresh copy of the mode, which the caller frees with the variant.
      result->vt = VT_BSTR;
      result->bstrVal =
          SysAllocStringLen(page_.compatMode.data(), static_cast<UINT>(page_.compatMode.size()));
      return S_OK;
    case kDocumentElement:
      AnswerObject(parts_.root != nullptr ? parts_.root->Dispatch() : nullptr, result);
      return S_OK;
    case kBody:
      AnswerObject(parts_.body != nullptr ? parts_.body->Dispatch() : nullptr, result);
      return S_OK;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

HRESULT FakeDocument::get_body(IHTMLElement** body) {
  if (body == nullptr) return E_POINTER;
  *body = nullptr;
  if (const Refusal* refusal = Refused(L"body")) return refusal->status;
  if (parts_.body != nullptr) {
    parts_.body->AddRef();
    *body = parts_.body;
  }
  return S_OK;
}

HRESULT FakeDocument::get_title(BSTR* title) {
  if (title == nullptr) return E_POINTER;
  *title = nullptr;
  if (const Refusal* refusal = Refused(L"title")) return refusal->status;
  *title = SysAllocStringLen(page_.title.data(), static_cast<UINT>(page_.title.size()));
  return S_OK;
}

HRESULT FakeDocument::get_parentWindow(IHTMLWindow2** window) {
  if (window == nullptr) return E_POINTER;
  *window = nullptr;
  if (const Refusal* refusal = Refused(L"parentWindow")) return refusal->status;
  if (parts_.window != nullptr) {
    parts_.window->AddRef();
    *window = parts_.window;
  }
  return S_OK;
}

// FakeAutomation

std::span<const Member> FakeAutomation::Members() const {
  static constexpr std::array kMembers = {Member{kDocument, L"document", true, false}};
  return kMembers;
}

HRESULT FakeAutomation::Read(const Member& /*member*/, VARIANT* result) {
  // The current document is looked up at every read, so this follows each SetDocument.
  FakeDocument* document = world_.Document();
  AnswerObject(document != nullptr ? document->Dispatch() : nullptr, result);
  return S_OK;
}

// Page and World

Page::Page(World& world, const ScriptedDocument& page) {
  // Styles come first because the elements keep raw pointers to them; a style the page omits
  // leaves its element with a null style.
  if (page.rootStyle) rootStyle = std::make_unique<FakeStyle>(world, ScriptedPart::spRootStyle);
  if (page.bodyStyle) bodyStyle = std::make_unique<FakeStyle>(world, ScriptedPart::spBodyStyle);
  if (page.documentElement) {
    root = std::make_unique<FakeElement>(world, ScriptedPart::spDocumentElement, rootStyle.get());
  }
  if (page.body) body = std::make_unique<FakeElement>(world, ScriptedPart::spBody, bodyStyle.get());
  if (page.parentWindow) window = std::make_unique<FakeWindow>(world, ScriptedPart::spWindow);
  // The document is built last from its parts' raw pointers, and a part the page omits is passed
  // as null.
  document = std::make_unique<FakeDocument>(
      world, page, FakeDocument::Parts{root.get(), body.get(), window.get()});
}

void World::SetDocument(const ScriptedDocument& document) {
  // Earlier pages stay in pages_, so objects still held from a replaced document remain valid.
  pages_.push_back(std::make_unique<Page>(*this, document));
  current_ = pages_.back().get();
}

World::Key World::MakeKey(ScriptedPart part, std::wstring_view name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) {
    // Only ASCII capitals are folded: "Body" and "body" share a key, while other characters are
    // compared as they stand.
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return {part, std::move(folded)};
}

void World::Refuse(ScriptedPart part, const std::wstring& name, Refusal refusal) {
  // A second refusal of the same part and name replaces the first.
  refusals_.insert_or_assign(MakeKey(part, name), std::move(refusal));
}

void World::Forget(ScriptedPart part, const std::wstring& name) {
  // Forgetting a name twice has no further effect.
  forgotten_.insert(MakeKey(part, name));
}

const Refusal* World::FindRefusal(ScriptedPart part, std::wstring_view name) const {
  const auto found = refusals_.find(MakeKey(part, name));
  return found != refusals_.end() ? &found->second : nullptr;
}

bool World::IsForgotten(ScriptedPart part, std::wstring_view name) const {
  return forgotten_.contains(MakeKey(part, name));
}

}  // namespace browser::scripted
