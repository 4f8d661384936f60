// The scripted stand-in itself: what it records, how its objects answer, how
// it counts references, and how it raises events into a sink.

#include "browser/testing/scripted_browser.h"

#include <windows.h>

#include <mshtml.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/late_binding.h"
#include "browser/testing/scripted_variants.h"
#include "toolkit/exception.h"
#include "toolkit/handle_owner.h"

namespace {

using browser::OleVariant;
using browser::ScriptedBrowser;
using browser::ScriptedDocument;
using browser::ScriptedOperation;
using browser::ScriptedPart;
using browser::scripted::ByteArrayVariant;
using browser::scripted::BytesOf;
using browser::scripted::LongVariant;

// Reads a variant as text through the same late-binding helper the routines use.
std::wstring Text(const VARIANT& v) {
  return browser::StringOf(v);
}

// ---- navigation and the control's properties ----

TEST(ScriptedBrowserTest, ShortNavigateLeavesTheFourArgumentsOut) {
  // Navigate with only a URL records the four optional arguments as absent, not as empty variants.
  ScriptedBrowser browser;
  browser.Navigate(L"http://portal.example/login");
  ASSERT_EQ(browser.Navigations().size(), 1U);
  const auto& navigation = browser.Navigations()[0];
  EXPECT_EQ(navigation.url, L"http://portal.example/login");
  EXPECT_FALSE(navigation.flags || navigation.targetFrameName || navigation.postData ||
               navigation.headers);
}

TEST(ScriptedBrowserTest, FullNavigateKeepsCopiesOfTheArguments) {
  ScriptedBrowser browser;
  // An embedded zero and the byte FF mean only a byte-for-byte copy matches; reading the data as a
  // string would fall short.
  const std::vector<std::uint8_t> post = {'a', '=', '1', 0, 0xFF};
  OleVariant flags = LongVariant(0x40);
  OleVariant target(std::wstring_view(L"_self"));
  OleVariant postData = ByteArrayVariant(post);
  OleVariant headers(std::wstring_view(L"Content-Type: x\r\n"));
  // Post data as an event hands it on: a reference to the variant.
  VARIANT postRef;
  VariantInit(&postRef);
  postRef.vt = VT_VARIANT | VT_BYREF;
  postRef.pvarVal = postData.Get();

  browser.Navigate(L"http://game.example/", flags.Get(), target.Get(), &postRef, headers.Get());
  // Clearing and overwriting the caller's variants after the call shows the record keeps its own
  // copies: flags still reads 0x40 below.
  postData = OleVariant();  // the caller's storage goes; the record must not care
  flags = LongVariant(0);

  ASSERT_EQ(browser.Navigations().size(), 1U);
  const auto& navigation = browser.Navigations()[0];
  EXPECT_EQ(navigation.url, L"http://game.example/");
  ASSERT_TRUE(navigation.flags && navigation.targetFrameName && navigation.postData &&
              navigation.headers);
  EXPECT_EQ(navigation.flags->Get()->vt, VT_I4);
  EXPECT_EQ(navigation.flags->Get()->lVal, 0x40);
  EXPECT_EQ(Text(*navigation.targetFrameName->Get()), L"_self");
  EXPECT_EQ(BytesOf(*navigation.postData->Get()), post);
  EXPECT_EQ(Text(*navigation.headers->Get()), L"Content-Type: x\r\n");
}

// A null pointer is recorded as absent, while a supplied VT_EMPTY variant is recorded as present
// with type VT_EMPTY; the two are kept apart.
TEST(ScriptedBrowserTest, FullNavigateRecordsALeftOutArgumentAsAbsent) {
  ScriptedBrowser browser;
  OleVariant empty;
  browser.Navigate(L"about:blank", nullptr, empty.Get(), nullptr, nullptr);
  const auto& navigation = browser.Navigations().at(0);
  EXPECT_FALSE(navigation.flags);
  ASSERT_TRUE(navigation.targetFrameName);
  EXPECT_EQ(navigation.targetFrameName->Get()->vt, VT_EMPTY);
  EXPECT_FALSE(navigation.postData || navigation.headers);
}

// After the refusals nothing is recorded: no navigation, a stop count of zero, and Visible still
// false, its starting value.
TEST(ScriptedBrowserTest, RefusedOperationsRaiseAndRecordNothing) {
  ScriptedBrowser browser;
  browser.RefuseOperation(ScriptedOperation::soNavigate, E_ACCESSDENIED);
  browser.RefuseOperation(ScriptedOperation::soStop, E_FAIL);
  browser.RefuseOperation(ScriptedOperation::soVisible, E_FAIL);
  try {
    browser.Navigate(L"http://x.example/");
    ADD_FAILURE() << "no exception";
  } catch (const tk::EOleError& error) {
    EXPECT_EQ(error.Status(), E_ACCESSDENIED);
    // The message is non-empty even though no description was given.
    EXPECT_FALSE(error.Message().empty());
  }
  // The five-argument form is refused by the same soNavigate setting.
  EXPECT_THROW(browser.Navigate(L"u", nullptr, nullptr, nullptr, nullptr), tk::EOleError);
  EXPECT_THROW(browser.Stop(), tk::EOleError);
  EXPECT_THROW(browser.SetVisible(true), tk::EOleError);
  EXPECT_TRUE(browser.Navigations().empty());
  EXPECT_EQ(browser.StopCount(), 0);
  EXPECT_FALSE(browser.Visible());
}

// Visible starts false and follows the last SetVisible, each Stop adds one to StopCount, and
// LocationURL and Busy return what was set until their operations are refused.
TEST(ScriptedBrowserTest, PropertiesAnswerTheirKnobs) {
  ScriptedBrowser browser;
  EXPECT_FALSE(browser.Visible());
  browser.SetVisible(false);
  browser.SetVisible(true);
  EXPECT_EQ(browser.Visible(), true);
  browser.Stop();
  browser.Stop();
  EXPECT_EQ(browser.StopCount(), 2);
  browser.SetLocationURL(L"http://game.example/play");
  browser.SetBusy(true);
  EXPECT_EQ(browser.LocationURL(), L"http://game.example/play");
  EXPECT_TRUE(browser.Busy());
  browser.RefuseOperation(ScriptedOperation::soLocationURL, E_FAIL);
  browser.RefuseOperation(ScriptedOperation::soBusy, E_FAIL);
  EXPECT_THROW(browser.LocationURL(), tk::EOleError);
  EXPECT_THROW(browser.Busy(), tk::EOleError);
}

// ---- the automation object and the document ----

TEST(ScriptedBrowserTest, AutomationObjectReadsTheDocumentByNameInAnyCase) {
  ScriptedBrowser browser;
  browser.SetDocument({});
  {
    const tk::ComPtr<IDispatch> control = browser.AutomationObject();
    const tk::ComPtr<IDispatch> document = browser.Document();
    for (const wchar_t* name : {L"document", L"Document", L"DOCUMENT"}) {
      // Each spelling returns the very pointer Document() gives, so the control hands out one
      // document object rather than a new one per read.
      EXPECT_EQ(browser::ObjectOf(browser::GetProperty(control.Get(), name)).Get(), document.Get())
          << name;
    }
    try {
      browser::GetProperty(control.Get(), L"documents");
      ADD_FAILURE() << "no exception";
    } catch (const tk::EOleError& error) {
      // A near miss such as documents is not matched loosely; it raises DISP_E_UNKNOWNNAME.
      EXPECT_EQ(error.Status(), DISP_E_UNKNOWNNAME);
    }
  }
  // All references taken inside the block, including those held by the temporaries ObjectOf
  // returned, are released by here.
  EXPECT_EQ(browser.LiveReferences(), 0);
}

// With no document, Document() is empty and a read of document by name returns the type
// SetMissingObjectAnswer chose; the VT_DISPATCH form carries a null pointer.
TEST(ScriptedBrowserTest, WithoutDocumentReadsAnswerTheChosenEmptyForm) {
  ScriptedBrowser browser;
  EXPECT_FALSE(browser.Document());
  const tk::ComPtr<IDispatch> control = browser.AutomationObject();
  for (const VARTYPE form : {VARTYPE{VT_EMPTY}, VARTYPE{VT_NULL}, VARTYPE{VT_DISPATCH}}) {
    browser.SetMissingObjectAnswer(form);
    const OleVariant value = browser::GetProperty(control.Get(), L"document");
    EXPECT_EQ(value.Type(), form);
    if (form == VT_DISPATCH) {
      EXPECT_EQ(value.Get()->pdispVal, nullptr);
    }
  }
}

TEST(ScriptedBrowserTest, DocumentAnswersByNameAndAsHtmlDocument) {
  ScriptedBrowser browser;
  ScriptedDocument page;
  page.compatMode = L"BackCompat";
  page.title = L"Quorvale";
  browser.SetDocument(page);
  {
    const tk::ComPtr<IDispatch> document = browser.Document();
    // Property names on the document also match regardless of case.
    EXPECT_EQ(browser::StringOf(browser::GetProperty(document.Get(), L"COMPATMODE")),
              L"BackCompat");
    // As queries for the interface and yields an empty pointer when it is refused, as the non-HTML
    // case below relies on.
    const auto html = document.As<IHTMLDocument2>();
    ASSERT_TRUE(html);
    browser::OleBstr title;
    EXPECT_EQ(html->get_title(title.Put()), S_OK);
    EXPECT_EQ(title.Str(), L"Quorvale");
    // Another interface of the document answers E_NOTIMPL.
    tk::ComPtr<IHTMLElement> active;
    // Members the scripted document does not support return E_NOTIMPL rather than a value.
    EXPECT_EQ(html->get_activeElement(active.Put()), E_NOTIMPL);

    // The body reached by name and through the interface is the same object.
    const tk::ComPtr<IDispatch> byName =
        browser::ObjectOf(browser::GetProperty(document.Get(), L"body"));
    tk::ComPtr<IHTMLElement> body;
    html->get_body(body.Put());
    ASSERT_TRUE(body);
    // COM identity: the body reached by name and the one reached through IHTMLDocument2 give the
    // same IDispatch pointer.
    EXPECT_EQ(body.As<IDispatch>().Get(), byName.Get());
  }
  EXPECT_EQ(browser.LiveReferences(), 0);
}

// A page with html false answers IDispatch and IUnknown but refuses IHTMLDocument2, which is how
// the routines tell it apart from an HTML page.
TEST(ScriptedBrowserTest, DocumentThatIsNotHtmlAnswersDispatchOnly) {
  ScriptedBrowser browser;
  ScriptedDocument page;
  page.html = false;
  browser.SetDocument(page);
  const tk::ComPtr<IDispatch> document = browser.Document();
  ASSERT_TRUE(document);
  EXPECT_FALSE(document.As<IHTMLDocument2>());
  EXPECT_TRUE(document.As<IUnknown>());
}

TEST(ScriptedBrowserTest, StyleRecordsWritesByNameAndThroughTheInterface) {
  ScriptedBrowser browser;
  browser.SetDocument({});
  {
    const tk::ComPtr<IDispatch> document = browser.Document();
    const auto html = document.As<IHTMLDocument2>();
    tk::ComPtr<IHTMLElement> body;
    html->get_body(body.Put());
    tk::ComPtr<IHTMLStyle> style;
    body->get_style(style.Put());
    ASSERT_TRUE(style);
    const browser::OleBstr none(L"none");
    EXPECT_EQ(style->put_border(none.Get()), S_OK);
    // A null BSTR is recorded as a null value, std::nullopt, not as an empty string.
    EXPECT_EQ(style->put_borderWidth(nullptr), S_OK);
    // The unsupported put_color returns E_NOTIMPL and leaves no record.
    EXPECT_EQ(style->put_color(*OleVariant(std::wstring_view(L"red")).Get()), E_NOTIMPL);
    // The refusal is given in upper case yet applies to border, and the refused write that follows
    // is not recorded.
    browser.RefuseProperty(ScriptedPart::spBodyStyle, L"BORDER", E_FAIL);
    EXPECT_EQ(style->put_border(none.Get()), E_FAIL);
  }
  EXPECT_EQ(browser.StyleWrites(ScriptedPart::spBodyStyle),
            (std::vector<browser::ScriptedStyleWrite>{{L"border", L"none"},
                                                      {L"borderWidth", std::nullopt}}));
  EXPECT_TRUE(browser.StyleWrites(ScriptedPart::spRootStyle).empty());
  EXPECT_EQ(browser.LiveReferences(), 0);
}

TEST(ScriptedBrowserTest, ReplacedDocumentStaysValidForItsHolders) {
  ScriptedBrowser browser;
  browser.SetDocument({});
  tk::ComPtr<IDispatch> old = browser.Document();
  ScriptedDocument next;
  next.compatMode = L"BackCompat";
  browser.SetDocument(next);
  // The old reference still answers with the first page's values, its default CSS1Compat, after
  // the page is replaced.
  EXPECT_EQ(browser::StringOf(browser::GetProperty(old.Get(), L"compatMode")), L"CSS1Compat");
  EXPECT_NE(browser.Document().Get(), old.Get());
  // Only old's reference is live; the one returned by Document() just above was released at the
  // end of its expression.
  EXPECT_EQ(browser.LiveReferences(), 1);
  old.Reset();
  EXPECT_EQ(browser.LiveReferences(), 0);
  // ClearDocument drops the current page, so Document() is empty afterward.
  browser.ClearDocument();
  EXPECT_FALSE(browser.Document());
}

// ---- reference counting ----

TEST(ScriptedBrowserTest, CountsEveryReferenceHandedOutAndEveryExtraRelease) {
  ScriptedBrowser browser;
  browser.SetDocument({});
  EXPECT_EQ(browser.LiveReferences(), 0);
  // Detach takes the reference out of the smart pointer so the test can release it by hand.
  IDispatch* document = browser.Document().Detach();
  EXPECT_EQ(browser.LiveReferences(), 1);
  IHTMLDocument2* html = nullptr;
  ASSERT_EQ(document->QueryInterface(__uuidof(IHTMLDocument2), reinterpret_cast<void**>(&html)),
            S_OK);
  IHTMLWindow2* window = nullptr;
  html->get_parentWindow(&window);
  // Three references held: Document gave one, QueryInterface added a second and get_parentWindow a
  // third.
  EXPECT_EQ(browser.LiveReferences(), 3);
  window->Release();
  html->Release();
  document->Release();
  EXPECT_EQ(browser.LiveReferences(), 0);
  EXPECT_EQ(browser.OverReleases(), 0);
  // Released once more than it was obtained: the release is counted as an over-release and the
  // live count stays at zero.
  document->Release();
  EXPECT_EQ(browser.OverReleases(), 1);
  EXPECT_EQ(browser.LiveReferences(), 0);
}

// ---- the window ----

class ParentWindow {
 public:
  // A real top-level window of the system STATIC class, to host the scripted browser's child
  // window during the test.
  ParentWindow()
      : window_(CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  HWND Get() const { return window_.Get(); }

 private:
  tk::WindowHandle window_;
};

TEST(ScriptedBrowserTest, WindowIsARealChildThatSetBoundsMoves) {
  const ParentWindow parent;
  ASSERT_NE(parent.Get(), nullptr);
  {
    // Given a parent, the scripted browser creates a real child window of it.
    ScriptedBrowser browser(parent.Get());
    const HWND window = browser.WindowHandle();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsChild(parent.Get(), window));
    browser.SetBounds(10, 20, 200, 100);
    RECT rect = {};
    GetWindowRect(window, &rect);
    // GetWindowRect gives screen coordinates; mapping the rectangle's two corners into the
    // parent's client area lets them be compared with SetBounds' arguments.
    MapWindowPoints(HWND_DESKTOP, parent.Get(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    // SetBounds takes a width and a height, not right and bottom: 10,20,200,100 gives a 200 by 100
    // window at (10,20).
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 100);
  }
  // The stand-in's window goes with it.
  EXPECT_EQ(GetWindow(parent.Get(), GW_CHILD), nullptr);
  // Without a parent, no window is created and the handle is null.
  EXPECT_EQ(ScriptedBrowser().WindowHandle(), nullptr);
}

// ---- events ----

class RecordingSink : public browser::BrowserEventSink {
 public:
  // Records each argument it receives; rewriteUrl, cancelIt and throwIt let a test change the URL,
  // set cancel or throw, and onBeforeNavigate runs last, but only when nothing was thrown.
  void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                       VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override {
    calls.push_back(L"BeforeNavigate2 " + Text(*url));
    dispatch = pDisp;
    flagsSeen = flags->lVal;
    targetSeen = Text(*targetFrameName);
    postSeen = BytesOf(*postData);
    headersSeen = Text(*headers);
    if (rewriteUrl) {
      // VariantClear frees the old string before the new one is stored, so the replaced URL is not
      // leaked.
      VariantClear(url);
      url->vt = VT_BSTR;
      url->bstrVal = SysAllocString(L"http://rewritten.example/");
    }
    if (cancelIt) *cancel = VARIANT_TRUE;
    // Thrown after the URL and cancel changes, so those changes are already made when the
    // exception leaves.
    if (throwIt) throw tk::EOleError(L"handler failed", E_FAIL);
    if (onBeforeNavigate) onBeforeNavigate(Text(*url));
  }
  void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override {
    calls.push_back(L"NavigateComplete2 " + Text(*url));
    dispatch = pDisp;
  }
  void DocumentComplete(IDispatch* pDisp, VARIANT* url) override {
    calls.push_back(L"DocumentComplete " + Text(*url));
    dispatch = pDisp;
    if (throwIt) throw std::runtime_error("document handler failed");
  }
  void DownloadComplete() override {
    calls.push_back(L"DownloadComplete");
    if (throwIt) throw tk::EAbort();
  }
  // Receives each handler exception the browser catches; noexcept because reporting must not throw
  // in turn.
  void ReportException(std::exception_ptr error) noexcept override { reported.push_back(error); }

  std::vector<std::wstring> calls;
  std::vector<std::exception_ptr> reported;
  // Kept without a reference, only ever compared.
  IDispatch* dispatch = nullptr;
  LONG flagsSeen = 0;
  std::wstring targetSeen;
  std::vector<std::uint8_t> postSeen;
  std::wstring headersSeen;
  bool rewriteUrl = false;
  bool cancelIt = false;
  bool throwIt = false;
  std::function<void(const std::wstring& url)> onBeforeNavigate;
};

TEST(ScriptedBrowserTest, EventsReachTheSinkWithTheirArguments) {
  RecordingSink sink;
  ScriptedBrowser browser(nullptr, &sink);
  const std::vector<std::uint8_t> post = {1, 2, 3};
  // The outcome carries the URL and cancel flag as the handler left them; the temporary variants
  // live until the end of the full expression, long enough for the call.
  const auto outcome = browser.RaiseBeforeNavigate2(
      *OleVariant(std::wstring_view(L"xlient://loadgame|http://g.example/")).Get(),
      *LongVariant(4).Get(), *OleVariant(std::wstring_view(L"frame")).Get(),
      *ByteArrayVariant(post).Get(), *OleVariant(std::wstring_view(L"H: 1\r\n")).Get());
  browser.RaiseNavigateComplete2(L"http://a.example/");
  browser.RaiseDocumentComplete(L"http://b.example/");
  browser.RaiseDownloadComplete();

  EXPECT_EQ(sink.calls, (std::vector<std::wstring>{
                            L"BeforeNavigate2 xlient://loadgame|http://g.example/",
                            L"NavigateComplete2 http://a.example/",
                            L"DocumentComplete http://b.example/", L"DownloadComplete"}));
  EXPECT_EQ(sink.flagsSeen, 4);
  EXPECT_EQ(sink.targetSeen, L"frame");
  EXPECT_EQ(sink.postSeen, post);
  EXPECT_EQ(sink.headersSeen, L"H: 1\r\n");
  // The pDisp given with each event is the control's automation object.
  EXPECT_EQ(sink.dispatch, browser.AutomationObject().Get());
  EXPECT_FALSE(outcome.cancel);
  // No handler change was asked for, so the outcome URL is the one raised.
  EXPECT_EQ(Text(*outcome.url.Get()), L"xlient://loadgame|http://g.example/");
  EXPECT_TRUE(sink.reported.empty());
}

// As the real control: Navigate announces the navigation before it returns,
// and a handler that navigates is entered again from inside itself.
TEST(ScriptedBrowserTest, NavigateRaisesBeforeNavigate2AtOnceAndReentrantly) {
  RecordingSink sink;
  ScriptedBrowser browser(nullptr, &sink);
  const std::wstring link = L"xlient://loadgame|http://g.example/";
  const std::vector<std::uint8_t> post = {7, 0, 8};
  std::vector<std::wstring> firstArguments;
  sink.onBeforeNavigate = [&](const std::wstring& url) {
    // Only the first link triggers the nested navigation, so the nested event for about:blank does
    // not recurse again.
    if (url != link) return;
    // Copies the first event's arguments before the nested Navigate overwrites the sink's fields.
    firstArguments = {std::to_wstring(sink.flagsSeen), sink.targetSeen, sink.headersSeen};
    EXPECT_EQ(sink.postSeen, post);
    browser.Navigate(L"about:blank");
    // Pushed after the nested Navigate returns, so its place in calls after the nested event shows
    // that event ran inside this handler.
    sink.calls.push_back(L"back in the first handler");
  };
  OleVariant flags = LongVariant(0x40);
  OleVariant target(std::wstring_view(L"_self"));
  OleVariant postData = ByteArrayVariant(post);
  OleVariant headers(std::wstring_view(L"H: 2\r\n"));

  browser.Navigate(link, flags.Get(), target.Get(), postData.Get(), headers.Get());

  EXPECT_EQ(sink.calls,
            (std::vector<std::wstring>{L"BeforeNavigate2 " + link, L"BeforeNavigate2 about:blank",
                                       L"back in the first handler"}));
  // The flags value 0x40 prints as 64.
  EXPECT_EQ(firstArguments, (std::vector<std::wstring>{L"64", L"_self", L"H: 2\r\n"}));
  EXPECT_EQ(sink.dispatch, browser.AutomationObject().Get());
  ASSERT_EQ(browser.Navigations().size(), 2U);
  EXPECT_EQ(browser.Navigations()[0].url, link);
  EXPECT_EQ(browser.Navigations()[1].url, L"about:blank");
  const auto& events = browser.BeforeNavigateEvents();
  ASSERT_EQ(events.size(), 2U);
  EXPECT_EQ(Text(*events[0].url.Get()), link);
  // nesting counts the BeforeNavigate2 events already in progress when one is raised: 0 at the
  // top, 1 for the event raised inside the handler.
  EXPECT_EQ(events[0].nesting, 0);
  EXPECT_EQ(Text(*events[1].url.Get()), L"about:blank");
  EXPECT_EQ(events[1].nesting, 1);
  EXPECT_TRUE(sink.reported.empty());
}

TEST(ScriptedBrowserTest, AHandlerThatFailsInsideNavigateIsReportedNotThrown) {
  RecordingSink sink;
  sink.throwIt = true;
  ScriptedBrowser browser(nullptr, &sink);
  // Navigate catches the handler's exception and passes it to ReportException, and the navigation
  // is still recorded.
  EXPECT_NO_THROW(browser.Navigate(L"http://a.example/"));
  EXPECT_EQ(browser.Navigations().size(), 1U);
  EXPECT_EQ(sink.reported.size(), 1U);
  // The next event counts from the top again.
  sink.throwIt = false;
  browser.Navigate(L"http://b.example/");
  ASSERT_EQ(browser.BeforeNavigateEvents().size(), 2U);
  // The nesting count was unwound after the failed handler, so the next event is back at 0.
  EXPECT_EQ(browser.BeforeNavigateEvents()[1].nesting, 0);
}

TEST(ScriptedBrowserTest, BeforeNavigateOutcomeCarriesWhatTheHandlerLeft) {
  RecordingSink sink;
  sink.rewriteUrl = true;
  sink.cancelIt = true;
  ScriptedBrowser browser(nullptr, &sink);
  const OleVariant empty;
  const auto outcome =
      browser.RaiseBeforeNavigate2(*OleVariant(std::wstring_view(L"http://a.example/")).Get(),
                                   *empty.Get(), *empty.Get(), *empty.Get(), *empty.Get());
  // The handler set cancel and replaced the URL, and the outcome reports both.
  EXPECT_TRUE(outcome.cancel);
  EXPECT_EQ(Text(*outcome.url.Get()), L"http://rewritten.example/");
}

TEST(ScriptedBrowserTest, HandlerExceptionsGoToReportException) {
  RecordingSink sink;
  sink.throwIt = true;
  ScriptedBrowser browser(nullptr, &sink);
  const OleVariant empty;
  EXPECT_NO_THROW(browser.RaiseBeforeNavigate2(*empty.Get(), *empty.Get(), *empty.Get(),
                                               *empty.Get(), *empty.Get()));
  EXPECT_NO_THROW(browser.RaiseDocumentComplete(L"http://b.example/"));
  EXPECT_NO_THROW(browser.RaiseDownloadComplete());
  // Three events were raised with throwIt set, each throwing a different type, and all three are
  // reported in order; none escapes.
  ASSERT_EQ(sink.reported.size(), 3U);
  try {
    // Rethrowing lets the test inspect the stored exception's type and message.
    std::rethrow_exception(sink.reported[0]);
  } catch (const tk::EOleError& error) {
    EXPECT_EQ(error.Message(), L"handler failed");
  } catch (...) {
    ADD_FAILURE() << "another exception";
  }
  EXPECT_THROW(std::rethrow_exception(sink.reported[1]), std::runtime_error);
  EXPECT_THROW(std::rethrow_exception(sink.reported[2]), tk::EAbort);
}

// With no sink, events are dropped without error; SetSink attaches one later and later events
// reach it.
TEST(ScriptedBrowserTest, EventsWithoutSinkGoNowhere) {
  ScriptedBrowser browser;
  EXPECT_NO_THROW(browser.RaiseDocumentComplete(L"http://b.example/"));
  RecordingSink sink;
  browser.SetSink(&sink);
  browser.RaiseDownloadComplete();
  EXPECT_EQ(sink.calls, std::vector<std::wstring>{L"DownloadComplete"});
}

// ---- the engine factory ----

TEST(ScriptedBrowserTest, FactoryMakesAStandInWiredToTheSink) {
  RecordingSink sink;
  const ParentWindow parent;
  // The test requires the host from CreateBrowserHost to be a ScriptedBrowser whose window is a
  // child of the parent and whose events go to the given sink.
  const std::unique_ptr<browser::BrowserHost> host = browser::CreateBrowserHost(parent.Get(), sink);
  auto* scripted = dynamic_cast<ScriptedBrowser*>(host.get());
  ASSERT_NE(scripted, nullptr);
  EXPECT_TRUE(IsChild(parent.Get(), host->WindowHandle()));
  scripted->RaiseDownloadComplete();
  EXPECT_EQ(sink.calls, std::vector<std::wstring>{L"DownloadComplete"});
}

}  // namespace
