// The event sink on its own, driven the way the control drives it: Invoke
// with the arguments last first, by-reference variants for the navigation
// arguments.

#include <exdisp.h>
#include <exdispid.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "browser/ole_events.h"
#include "browser/ole_variant.h"
#include "toolkit/exception.h"

namespace browser {
namespace {

// Reads the current reference count: AddRef raises it by one and Release returns the count left
// after dropping it again, so an object held once reports 1.
ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// One recorded handler call, with the received VARIANT pointers in declared order; pDisp and
// cancel stay null for events that carry none.
struct Call {
  std::wstring event;
  IDispatch* pDisp = nullptr;
  std::vector<VARIANT*> args;
  VARIANT_BOOL* cancel = nullptr;
};

// Records every handler call in order. onBeforeNavigate lets a test write through the pointers it
// is given. throwInComplete makes NavigateComplete2 throw a tk::Exception and DocumentComplete
// throw a plain std::runtime_error, so both kinds of failure can be checked on the way to
// ReportException.
class RecordingSink : public BrowserEventSink {
 public:
  void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* target,
                       VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override {
    calls.push_back({L"BeforeNavigate2", pDisp, {url, flags, target, postData, headers}, cancel});
    if (onBeforeNavigate) onBeforeNavigate(url, cancel);
  }
  void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override {
    calls.push_back({L"NavigateComplete2", pDisp, {url}, nullptr});
    if (throwInComplete) throw tk::Exception(L"handler failed");
  }
  void DocumentComplete(IDispatch* pDisp, VARIANT* url) override {
    calls.push_back({L"DocumentComplete", pDisp, {url}, nullptr});
    if (throwInComplete) throw std::runtime_error("not a toolkit exception");
  }
  void DownloadComplete() override { calls.push_back({L"DownloadComplete", nullptr, {}, nullptr}); }
  // Keeps each exception_ptr so a test can rethrow it afterwards and inspect its type and message.
  void ReportException(std::exception_ptr error) noexcept override { reported.push_back(error); }

  std::vector<Call> calls;
  std::vector<std::exception_ptr> reported;
  std::function<void(VARIANT*, VARIANT_BOOL*)> onBeforeNavigate;
  bool throwInComplete = false;
};

// Builds a VT_BYREF | VT_VARIANT that points at target rather than holding a copy. A handler's
// write through the reference therefore lands in the fixture's own OleVariant. target must outlive
// the Invoke that carries it.
VARIANT ByRef(VARIANT& target) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&v) = &target;
  return v;
}

// Wraps the pointer without AddRef. The returned VARIANT is never cleared, so no reference is
// taken or released.
VARIANT Dispatch(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_DISPATCH;
  V_DISPATCH(&v) = object;
  return v;
}

class OleBrowserEventsTest : public ::testing::Test {
 protected:
  // lastFirst is taken by value, so the vector owns the VARIANTs for the whole call while
  // DISPPARAMS points into its storage, with no named arguments. An empty list gives a null array
  // and a count of 0. For BeforeNavigate2 the seven entries put cancel at index 0 and pDisp at
  // index 6.
  HRESULT Invoke(DISPID id, std::vector<VARIANT> lastFirst) {
    DISPPARAMS params{lastFirst.empty() ? nullptr : lastFirst.data(), nullptr,
                      static_cast<UINT>(lastFirst.size()), 0};
    return events->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                          nullptr, nullptr);
  }

  // The control's own values for one BeforeNavigate2.
  HRESULT RaiseBeforeNavigate2() {
    // The argument points at the fixture's cancel, so a handler that sets *cancel changes the
    // fixture member directly.
    VARIANT cancelArg;
    VariantInit(&cancelArg);
    V_VT(&cancelArg) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&cancelArg) = &cancel;
    // Arguments are listed in reverse of the handler's declaration, ending with the document
    // object.
    return Invoke(DISPID_BEFORENAVIGATE2,
                  {cancelArg, ByRef(*headers.Get()), ByRef(*postData.Get()), ByRef(*target.Get()),
                   ByRef(*flags.Get()), ByRef(*url.Get()), Dispatch(events.Get())});
  }

  // sink is declared before events because Create is given a reference to it. Members are
  // destroyed in reverse order, so events is released before sink goes away.
  RecordingSink sink;
  tk::ComPtr<OleBrowserEvents> events = OleBrowserEvents::Create(sink);
  // A non-empty url, so that a handler's replacement of it can be seen afterwards.
  OleVariant url{L"xlient://loadgame|http://127.0.0.1/game"};
  OleVariant flags;
  OleVariant target{L""};
  OleVariant postData;
  OleVariant headers{L"X-Test: 1\r\n"};
  VARIANT_BOOL cancel = VARIANT_FALSE;
};

TEST_F(OleBrowserEventsTest, AnswersForTheEventInterface) {
  tk::ComPtr<IDispatch> asEvents;
  ASSERT_EQ(events->QueryInterface(DIID_DWebBrowserEvents2, asEvents.PutVoid()), S_OK);
  EXPECT_EQ(asEvents.Get(), static_cast<IDispatch*>(events.Get()));
  // Two references: the fixture's events and asEvents.
  EXPECT_EQ(RefCount(events.Get()), 2u);
  asEvents.Reset();
  EXPECT_EQ(RefCount(events.Get()), 1u);
  tk::ComPtr<IUnknown> other;
  // An interface the sink does not implement is refused, and the out pointer is left null.
  EXPECT_EQ(events->QueryInterface(IID_IOleObject, other.PutVoid()), E_NOINTERFACE);
  EXPECT_FALSE(other);
}

TEST_F(OleBrowserEventsTest, BeforeNavigate2UnpacksTheArgumentsInDeclaredOrder) {
  ASSERT_EQ(RaiseBeforeNavigate2(), S_OK);
  ASSERT_EQ(sink.calls.size(), 1u);
  const Call& call = sink.calls[0];
  EXPECT_EQ(call.event, L"BeforeNavigate2");
  EXPECT_EQ(call.pDisp, static_cast<IDispatch*>(events.Get()));
  const std::vector<VARIANT*> expected{url.Get(), flags.Get(), target.Get(), postData.Get(),
                                       headers.Get()};
  // The sink must see the reversed DISPPARAMS array in declared order, and each pointer must be
  // the fixture's own VARIANT rather than a copy.
  EXPECT_EQ(call.args, expected);
  EXPECT_EQ(call.cancel, &cancel);
}

TEST_F(OleBrowserEventsTest, BeforeNavigate2HandlerWritesReachTheControl) {
  // newUrl arrives as url.Get() through the by-reference argument. VariantCopy frees the old
  // string before copying in the replacement.
  sink.onBeforeNavigate = [](VARIANT* newUrl, VARIANT_BOOL* cancel) {
    OleVariant replacement(L"about:blank");
    VariantCopy(newUrl, replacement.Get());
    *cancel = VARIANT_TRUE;
  };
  ASSERT_EQ(RaiseBeforeNavigate2(), S_OK);
  EXPECT_EQ(VariantToString(*url.Get()), L"about:blank");
  EXPECT_EQ(cancel, VARIANT_TRUE);
}

TEST_F(OleBrowserEventsTest, CompletionEventsPassTheDocumentAndTheUrl) {
  struct Case {
    DISPID id;
    const wchar_t* event;
  };
  const Case cases[] = {{DISPID_NAVIGATECOMPLETE2, L"NavigateComplete2"},
                        {DISPID_DOCUMENTCOMPLETE, L"DocumentComplete"}};
  for (const Case& c : cases) {
    sink.calls.clear();
    // Two arguments, last first: the url by reference, then the document object.
    ASSERT_EQ(Invoke(c.id, {ByRef(*url.Get()), Dispatch(events.Get())}), S_OK);
    ASSERT_EQ(sink.calls.size(), 1u) << c.event;
    EXPECT_EQ(sink.calls[0].event, c.event);
    EXPECT_EQ(sink.calls[0].pDisp, static_cast<IDispatch*>(events.Get()));
    EXPECT_EQ(sink.calls[0].args, std::vector<VARIANT*>{url.Get()});
  }
}

TEST_F(OleBrowserEventsTest, DownloadCompleteTakesNoArguments) {
  ASSERT_EQ(Invoke(DISPID_DOWNLOADCOMPLETE, {}), S_OK);
  ASSERT_EQ(sink.calls.size(), 1u);
  EXPECT_EQ(sink.calls[0].event, L"DownloadComplete");
}

// DownloadBegin and NavigateError have no handler, so they return DISP_E_MEMBERNOTFOUND. A handled
// event with too few arguments returns DISP_E_BADPARAMCOUNT. Neither case calls the sink.
TEST_F(OleBrowserEventsTest, OtherEventsAndShortArgumentListsReachNoHandler) {
  EXPECT_EQ(Invoke(DISPID_DOWNLOADBEGIN, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Invoke(DISPID_NAVIGATEERROR, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Invoke(DISPID_DOCUMENTCOMPLETE, {ByRef(*url.Get())}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Invoke(DISPID_BEFORENAVIGATE2, {}), DISP_E_BADPARAMCOUNT);
  EXPECT_TRUE(sink.calls.empty());
}

TEST_F(OleBrowserEventsTest, HandlerExceptionsAreReportedNotPropagated) {
  sink.throwInComplete = true;
  // Invoke still returns S_OK when the handler throws; the exception goes to ReportException, in
  // the order the events were raised.
  ASSERT_EQ(Invoke(DISPID_NAVIGATECOMPLETE2, {ByRef(*url.Get()), Dispatch(events.Get())}), S_OK);
  ASSERT_EQ(Invoke(DISPID_DOCUMENTCOMPLETE, {ByRef(*url.Get()), Dispatch(events.Get())}), S_OK);
  ASSERT_EQ(sink.reported.size(), 2u);
  try {
    std::rethrow_exception(sink.reported[0]);
  } catch (const tk::Exception& e) {
    EXPECT_EQ(e.Message(), L"handler failed");
  }
  EXPECT_THROW(std::rethrow_exception(sink.reported[1]), std::runtime_error);
}

TEST_F(OleBrowserEventsTest, DisconnectedSinkHearsNothing) {
  events->Disconnect();
  // After Disconnect, events are still answered with S_OK, but neither the recording nor the
  // handler runs.
  EXPECT_EQ(RaiseBeforeNavigate2(), S_OK);
  EXPECT_EQ(Invoke(DISPID_DOWNLOADCOMPLETE, {}), S_OK);
  EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
}  // namespace browser
