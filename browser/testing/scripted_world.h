#pragma once
// The COM objects behind the scripted browser stand-in. They are owned by
// their World, not by their reference counts: a count only tells how many
// references are held outside, so a test can check that every reference a
// routine obtained was released (and none released twice).

#include <windows.h>

#include <mshtml.h>

#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/testing/scripted_browser.h"
#include "browser/testing/scripted_html_stubs.h"

namespace browser::scripted {

struct Refusal {
  HRESULT status;
  std::wstring description;
};

// A property known by name.
struct Member {
  DISPID id;
  const wchar_t* name;
  bool readable;
  bool writable;
};

class World;

// Reference counting and failure knobs shared by every fake.
class FakeObject {
 public:
  FakeObject(World& world, ScriptedPart part) : world_(world), part_(part) {}
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;
  virtual ~FakeObject() = default;

  long References() const { return references_; }

 protected:
  ULONG Acquire();
  ULONG Drop();
  const Refusal* Refused(std::wstring_view name) const;
  bool Forgotten(std::wstring_view name) const;
  // Hands out `object` (adding a reference) or the world's answer for a
  // missing object.
  void AnswerObject(IDispatch* object, VARIANT* out) const;
  // A refused call made by name: the exception's description when there is
  // one, else the bare status.
  static HRESULT Refuse(const Refusal& refusal, EXCEPINFO* info);

  World& world_;

 private:
  ScriptedPart part_;
  long references_ = 0;
};

// IUnknown and late binding by name over a fake's member table. `Interface`
// derives from IDispatch.
template <typename Interface>
class Fake : public Interface, public FakeObject {
 public:
  using FakeObject::FakeObject;

  IDispatch* Dispatch() { return this; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Answers(iid)) return E_NOINTERFACE;
    *out = static_cast<Interface*>(this);
    Acquire();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return Acquire(); }
  ULONG STDMETHODCALLTYPE Release() override { return Drop(); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT /*index*/, LCID /*locale*/,
                                        ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID /*iid*/, LPOLESTR* names, UINT count,
                                          LCID /*locale*/, DISPID* ids) override {
    if (names == nullptr || ids == nullptr) return E_POINTER;
    if (count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const Member* member = FindName(names[0]);
    if (member == nullptr) return DISP_E_UNKNOWNNAME;
    ids[0] = member->id;
    return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;  // no member takes named arguments
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID /*iid*/, LCID /*locale*/, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                                   UINT* /*badArgument*/) override {
    const Member* member = FindId(id);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
    if (params == nullptr) return E_INVALIDARG;
    if (const Refusal* refusal = Refused(member->name)) return Refuse(*refusal, info);
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0 && member->writable) {
      if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
      if (params->cNamedArgs != 1 || params->rgdispidNamedArgs == nullptr ||
          params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
        return DISP_E_PARAMNOTOPTIONAL;
      }
      return Write(*member, params->rgvarg[0]);
    }
    if ((flags & DISPATCH_PROPERTYGET) != 0 && member->readable) {
      if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
      if (result == nullptr) return E_POINTER;
      VariantInit(result);
      return Read(*member, result);
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  virtual bool Answers(REFIID iid) const { return iid == IID_IUnknown || iid == IID_IDispatch; }
  virtual std::span<const Member> Members() const = 0;
  virtual HRESULT Read(const Member& /*member*/, VARIANT* /*result*/) {
    return DISP_E_MEMBERNOTFOUND;
  }
  virtual HRESULT Write(const Member& /*member*/, const VARIANT& /*value*/) {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  const Member* FindName(const wchar_t* name) const {
    if (name == nullptr) return nullptr;
    for (const Member& member : Members()) {
      // Names match as OLE Automation matches them: without regard to case.
      if (CompareStringOrdinal(name, -1, member.name, -1, TRUE) == CSTR_EQUAL &&
          !Forgotten(member.name)) {
        return &member;
      }
    }
    return nullptr;
  }
  const Member* FindId(DISPID id) const {
    for (const Member& member : Members()) {
      if (member.id == id && !Forgotten(member.name)) return &member;
    }
    return nullptr;
  }
};

class FakeStyle : public Fake<HtmlStyleStubs> {
 public:
  using Fake::Fake;
  const std::vector<ScriptedStyleWrite>& Writes() const { return writes_; }

  HRESULT STDMETHODCALLTYPE put_border(BSTR value) override;
  HRESULT STDMETHODCALLTYPE put_borderWidth(BSTR value) override;

 protected:
  bool Answers(REFIID iid) const override;
  std::span<const Member> Members() const override;
  HRESULT Write(const Member& member, const VARIANT& value) override;

 private:
  HRESULT PutString(const wchar_t* name, BSTR value);

  std::vector<ScriptedStyleWrite> writes_;
};

class FakeElement : public Fake<HtmlElementStubs> {
 public:
  FakeElement(World& world, ScriptedPart part, FakeStyle* style)
      : Fake(world, part), style_(style) {}

  HRESULT STDMETHODCALLTYPE get_style(IHTMLStyle** style) override;

 protected:
  bool Answers(REFIID iid) const override;
  std::span<const Member> Members() const override;
  HRESULT Read(const Member& member, VARIANT* result) override;

 private:
  FakeStyle* style_;
};

class FakeWindow : public Fake<HtmlWindow2Stubs> {
 public:
  using Fake::Fake;
  const std::vector<ScriptedScript>& Scripts() const { return scripts_; }

  HRESULT STDMETHODCALLTYPE execScript(BSTR code, BSTR language, VARIANT* result) override;

 protected:
  bool Answers(REFIID iid) const override;
  std::span<const Member> Members() const override { return {}; }

 private:
  std::vector<ScriptedScript> scripts_;
};

class FakeDocument : public Fake<HtmlDocument2Stubs> {
 public:
  struct Parts {
    FakeElement* root;
    FakeElement* body;
    FakeWindow* window;
  };
  FakeDocument(World& world, const ScriptedDocument& page, Parts parts)
      : Fake(world, ScriptedPart::spDocument), page_(page), parts_(parts) {}

  HRESULT STDMETHODCALLTYPE get_body(IHTMLElement** body) override;
  HRESULT STDMETHODCALLTYPE get_title(BSTR* title) override;
  HRESULT STDMETHODCALLTYPE get_parentWindow(IHTMLWindow2** window) override;

 protected:
  bool Answers(REFIID iid) const override;
  std::span<const Member> Members() const override;
  HRESULT Read(const Member& member, VARIANT* result) override;

 private:
  ScriptedDocument page_;
  Parts parts_;
};

// The control's automation object: "document" by name.
class FakeAutomation : public Fake<IDispatch> {
 public:
  using Fake::Fake;

 protected:
  std::span<const Member> Members() const override;
  HRESULT Read(const Member& member, VARIANT* result) override;
};

// One document with its elements, styles and window.
struct Page {
  Page(World& world, const ScriptedDocument& document);

  std::unique_ptr<FakeStyle> rootStyle;
  std::unique_ptr<FakeStyle> bodyStyle;
  std::unique_ptr<FakeElement> root;
  std::unique_ptr<FakeElement> body;
  std::unique_ptr<FakeWindow> window;
  std::unique_ptr<FakeDocument> document;
};

class World {
 public:
  World() : automation_(*this, ScriptedPart::spAutomation) {}

  FakeAutomation& Automation() { return automation_; }
  // The current document; null when there is none.
  FakeDocument* Document() const {
    return current_ != nullptr ? current_->document.get() : nullptr;
  }
  const Page* CurrentPage() const { return current_; }
  void SetDocument(const ScriptedDocument& document);
  void ClearDocument() { current_ = nullptr; }

  void Refuse(ScriptedPart part, const std::wstring& name, Refusal refusal);
  void Forget(ScriptedPart part, const std::wstring& name);
  const Refusal* FindRefusal(ScriptedPart part, std::wstring_view name) const;
  bool IsForgotten(ScriptedPart part, std::wstring_view name) const;

  VARTYPE missingObject = VT_DISPATCH;
  HRESULT scriptStatus = S_OK;
  bool scriptObjectResult = false;

  long live = 0;
  long overReleases = 0;

 private:
  using Key = std::pair<ScriptedPart, std::wstring>;  // name folded to lower case
  static Key MakeKey(ScriptedPart part, std::wstring_view name);

  std::map<Key, Refusal> refusals_;
  std::set<Key> forgotten_;
  FakeAutomation automation_;
  // Every page ever shown stays until the world goes, so references handed
  // out for a replaced document stay valid.
  std::vector<std::unique_ptr<Page>> pages_;
  Page* current_ = nullptr;
};

}  // namespace browser::scripted
