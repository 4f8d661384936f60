// The real WebBrowser control, hosted in a plain window. Under Wine the
// control navigates and raises BeforeNavigate2 and the download events, but
// renders nothing and never has a document.

#include <exdisp.h>
#include <exdispid.h>
#include <gtest/gtest.h>
#include <ocidl.h>
#include <oleidl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "browser/ole_browser_host.h"
#include "browser/ole_variant.h"
#include "toolkit/exception.h"
#include "toolkit/handle_owner.h"
#include "toolkit/ole_apartment.h"

#include "tests/support/message_pump.h"

namespace browser {
namespace {

ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

bool SameObject(IUnknown* a, IUnknown* b) {
  tk::ComPtr<IUnknown> ua;
  tk::ComPtr<IUnknown> ub;
  if (a == nullptr || b == nullptr) return false;
  a->QueryInterface(IID_IUnknown, ua.PutVoid());
  b->QueryInterface(IID_IUnknown, ub.PutVoid());
  return ua && ua.Get() == ub.Get();
}

// Runs the message loop until `done` holds or the browser's time is up.
bool PumpUntil(const std::function<bool()>& done) {
  return support::PumpUntil(done, support::Millis(30000));
}

// Post data reaches BeforeNavigate2 behind one more by-reference variant.
std::vector<std::uint8_t> BytesOf(const VARIANT* v) {
  while (V_VT(v) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(v) != nullptr) v = V_VARIANTREF(v);
  SAFEARRAY* array = nullptr;
  if (V_VT(v) == (VT_ARRAY | VT_UI1)) array = V_ARRAY(v);
  if (V_VT(v) == (VT_BYREF | VT_ARRAY | VT_UI1)) array = *V_ARRAYREF(v);
  std::vector<std::uint8_t> bytes;
  if (array == nullptr) return bytes;
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    std::uint8_t b = 0;
    SafeArrayGetElement(array, &i, &b);
    bytes.push_back(b);
  }
  return bytes;
}

OleVariant ByteArray(std::string_view bytes) {
  OleVariant v;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) throw tk::EOutOfResources(L"SafeArrayCreateVector");
  V_VT(v.Get()) = VT_ARRAY | VT_UI1;
  V_ARRAY(v.Get()) = array;  // owned by v from here on
  for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
    std::uint8_t b = static_cast<std::uint8_t>(bytes[static_cast<size_t>(i)]);
    SafeArrayPutElement(array, &i, &b);
  }
  return v;
}

bool RunningOnWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The host's own COM objects, reached as the control holds them: the client
// site it was given, the frame that site hands out for in-place activation,
// and the one sink advised on its DWebBrowserEvents2 connection point.
tk::ComPtr<IOleClientSite> ClientSiteOf(OleBrowserHost& host) {
  tk::ComPtr<IOleClientSite> site;
  const tk::ComPtr<IOleObject> object = host.AutomationObject().As<IOleObject>();
  EXPECT_TRUE(object);
  if (object) {
    EXPECT_EQ(object->GetClientSite(site.Put()), S_OK);
  }
  return site;
}

tk::ComPtr<IOleInPlaceFrame> FrameOf(IOleClientSite* site) {
  tk::ComPtr<IOleInPlaceSite> inPlace;
  EXPECT_EQ(site->QueryInterface(IID_IOleInPlaceSite, inPlace.PutVoid()), S_OK);
  tk::ComPtr<IOleInPlaceFrame> frame;
  if (!inPlace) return frame;
  tk::ComPtr<IOleInPlaceUIWindow> document;
  RECT position{};
  RECT clip{};
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  EXPECT_EQ(inPlace->GetWindowContext(frame.Put(), document.Put(), &position, &clip, &info), S_OK);
  return frame;
}

tk::ComPtr<IDispatch> EventSinkOf(OleBrowserHost& host) {
  tk::ComPtr<IConnectionPoint> point;
  const tk::ComPtr<IConnectionPointContainer> container =
      host.AutomationObject().As<IConnectionPointContainer>();
  EXPECT_TRUE(container);
  if (container) {
    EXPECT_EQ(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Put()), S_OK);
  }
  tk::ComPtr<IEnumConnections> connections;
  if (point) {
    EXPECT_EQ(point->EnumConnections(connections.Put()), S_OK);
  }
  std::vector<tk::ComPtr<IUnknown>> sinks;
  CONNECTDATA connection{};
  ULONG fetched = 0;
  while (connections && connections->Next(1, &connection, &fetched) == S_OK && fetched == 1) {
    // Wine 8's enumerator hands the sink out without the reference that
    // COM's rules give the caller.
    sinks.push_back(RunningOnWine() ? tk::ComPtr<IUnknown>(connection.pUnk)
                                    : tk::ComPtr<IUnknown>::Attach(connection.pUnk));
  }
  EXPECT_EQ(sinks.size(), 1u) << "the host advises one sink";
  if (sinks.size() != 1) return {};
  return sinks.front().As<IDispatch>();
}

struct Navigation {
  std::wstring url;
  std::wstring headers;
  std::vector<std::uint8_t> postData;
  bool sameControl = false;
  bool cancelWasFalse = false;
};

class RecordingSink : public BrowserEventSink {
 public:
  void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT*, VARIANT*, VARIANT* postData,
                       VARIANT* headers, VARIANT_BOOL* cancel) override {
    Navigation n;
    n.url = VariantToString(*url);
    n.headers = V_VT(headers) == VT_EMPTY ? L"" : VariantToString(*headers);
    n.postData = BytesOf(postData);
    n.sameControl = control && SameObject(pDisp, control.Get());
    n.cancelWasFalse = cancel != nullptr && *cancel == VARIANT_FALSE;
    navigations.push_back(n);
    if (onBeforeNavigate) onBeforeNavigate(n.url);
  }
  void NavigateComplete2(IDispatch*, VARIANT*) override { ++navigateCompletes; }
  void DocumentComplete(IDispatch*, VARIANT*) override { ++documentCompletes; }
  void DownloadComplete() override { ++downloadCompletes; }
  void ReportException(std::exception_ptr error) noexcept override { reported.push_back(error); }

  bool Saw(const std::wstring& url) const {
    for (const Navigation& n : navigations) {
      if (n.url == url) return true;
    }
    return false;
  }

  tk::ComPtr<IDispatch> control;  // to recognise pDisp
  std::function<void(const std::wstring&)> onBeforeNavigate;
  std::vector<Navigation> navigations;
  std::vector<std::exception_ptr> reported;
  int navigateCompletes = 0;
  int documentCompletes = 0;
  int downloadCompletes = 0;
};

using Window = tk::WindowHandle;

const wchar_t kWindowClass[] = L"QvOleHostTestWindow";

void RegisterWindowClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);  // a second registration fails harmlessly
}

// Left hidden: under Wine without a window manager, destroying a shown
// top-level window waits for it to be withdrawn.
Window CreateTopLevel() {
  RegisterWindowClass();
  return Window(CreateWindowExW(0, kWindowClass, L"host test", WS_OVERLAPPEDWINDOW, 50, 50, 800,
                                600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// A child window standing for a form's panel.
Window CreatePanel(HWND parent, int left, int top, int width, int height) {
  return Window(CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, left,
                                top, width, height, parent, nullptr, GetModuleHandleW(nullptr),
                                nullptr));
}

class OleBrowserHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top = CreateTopLevel();
    ASSERT_TRUE(top);
    panel = CreatePanel(top.Get(), 8, 8, 640, 480);
    ASSERT_TRUE(panel);
    host = std::make_unique<OleBrowserHost>(panel.Get(), sink);
    sink.control = host->AutomationObject();
  }
  void TearDown() override {
    sink.control.Reset();
    host.reset();
    panel.Reset();
    top.Reset();
  }

  // Navigates and waits for the control to announce it.
  void NavigateAndWait(const std::wstring& url) {
    host->Navigate(url);
    ASSERT_TRUE(PumpUntil([&] { return sink.Saw(url); }))
        << "no BeforeNavigate2 for " << ToNarrow(url);
  }

  tk::ComPtr<IWebBrowser2> Browser() { return host->AutomationObject().As<IWebBrowser2>(); }

  Window top;
  Window panel;
  RecordingSink sink;
  std::unique_ptr<OleBrowserHost> host;
};

TEST_F(OleBrowserHostTest, ControlWindowLivesInsideTheParentAndFillsIt) {
  const HWND window = host->WindowHandle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsChild(panel.Get(), window));
  EXPECT_TRUE(IsChild(top.Get(), window));
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, panel.Get(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 640);
  EXPECT_EQ(r.bottom, 480);
}

TEST_F(OleBrowserHostTest, SetBoundsPlacesTheControlWindow) {
  host->SetBounds(10, 20, 300, 200);
  RECT r{};
  GetWindowRect(host->WindowHandle(), &r);
  MapWindowPoints(HWND_DESKTOP, panel.Get(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 310);
  EXPECT_EQ(r.bottom, 220);
}

TEST_F(OleBrowserHostTest, BeforeNavigate2ArrivesWithTheUrl) {
  const std::wstring urls[] = {L"about:blank", L"xlient://loadgame|http://127.0.0.1/game"};
  for (const std::wstring& url : urls) {
    NavigateAndWait(url);
    const Navigation& n = sink.navigations.back();
    EXPECT_EQ(n.url, url);
    EXPECT_TRUE(n.sameControl) << "pDisp is not the control";
    EXPECT_TRUE(n.cancelWasFalse);
  }
  EXPECT_TRUE(sink.reported.empty());
}

TEST_F(OleBrowserHostTest, FullNavigatePassesPostDataAndHeadersOn) {
  const std::wstring url = L"http://127.0.0.1:9/login";
  const std::wstring headersText = L"Content-Type: application/x-www-form-urlencoded\r\n";
  constexpr std::string_view body = "user=a&pass=b%26c";
  OleVariant flags;
  OleVariant target;
  OleVariant postData = ByteArray(body);
  OleVariant headers(headersText);
  host->Navigate(url, flags.Get(), target.Get(), postData.Get(), headers.Get());
  ASSERT_TRUE(PumpUntil([&] { return sink.Saw(url); }));
  host->Stop();
  const Navigation& n = sink.navigations.back();
  EXPECT_EQ(n.headers, headersText);
  if (RunningOnWine()) {
    // Wine 8 fills the event's byte array from the descriptor of its copy of
    // ours instead of from the data, so only the length tells here.
    EXPECT_EQ(n.postData.size(), body.size());
  } else {
    EXPECT_EQ(n.postData, std::vector<std::uint8_t>(body.begin(), body.end()));
  }
  // Passed on unchanged: the caller's variants are as they were.
  EXPECT_EQ(VariantToString(*headers.Get()), headersText);
  EXPECT_EQ(BytesOf(postData.Get()), std::vector<std::uint8_t>(body.begin(), body.end()));
}

// Checked from inside the event, where the navigation is surely pending, as
// the launcher stops it. Wine's Stop is a stub that answers S_OK and Wine
// never reports Busy, so there this shows only that Stop is accepted, inside
// the event and out, and that the control goes on working.
TEST_F(OleBrowserHostTest, StopEndsThePendingNavigation) {
  const std::wstring url = L"http://127.0.0.1:9/slow";
  bool busyBefore = false;
  bool busyAfter = true;
  sink.onBeforeNavigate = [&](const std::wstring& seen) {
    if (seen != url) return;
    busyBefore = host->Busy();
    host->Stop();
    busyAfter = host->Busy();
  };
  NavigateAndWait(url);
  EXPECT_TRUE(sink.reported.empty());
  if (!RunningOnWine()) {
    EXPECT_TRUE(busyBefore);
  }
  EXPECT_FALSE(busyAfter);
  EXPECT_NO_THROW(host->Stop());
  NavigateAndWait(L"about:blank");
}

TEST_F(OleBrowserHostTest, VisibleWritesAgreeWithTheControl) {
  const tk::ComPtr<IWebBrowser2> browser = Browser();
  ASSERT_TRUE(browser);
  for (const bool visible : {false, true, false}) {
    host->SetVisible(visible);
    VARIANT_BOOL read = VARIANT_TRUE;
    ASSERT_EQ(browser->get_Visible(&read), S_OK);
    EXPECT_EQ(read != VARIANT_FALSE, visible);
  }
}

TEST_F(OleBrowserHostTest, PropertyReadsAgreeWithTheControl) {
  const tk::ComPtr<IWebBrowser2> browser = Browser();
  ASSERT_TRUE(browser);
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    OleBstr location;
    ASSERT_TRUE(SUCCEEDED(browser->get_LocationURL(location.Put())));
    EXPECT_EQ(host->LocationURL(), location.Str());

    VARIANT_BOOL busy = VARIANT_FALSE;
    ASSERT_TRUE(SUCCEEDED(browser->get_Busy(&busy)));
    EXPECT_EQ(host->Busy(), busy != VARIANT_FALSE);

    // Wine has no HTML engine, so there is never a document.
    EXPECT_FALSE(host->Document());
    tk::ComPtr<IDispatch> document;
    browser->get_Document(document.Put());
    EXPECT_FALSE(document);

    const tk::ComPtr<IDispatch> application = host->ApplicationObject();
    ASSERT_TRUE(application);
    tk::ComPtr<IDispatch> expected;
    ASSERT_EQ(browser->get_Application(expected.Put()), S_OK);
    EXPECT_TRUE(SameObject(application.Get(), expected.Get()));
    // Keyboard handling reaches the control through this.
    EXPECT_TRUE(application.As<IOleInPlaceActiveObject>());
  };
  check("fresh control");
  NavigateAndWait(L"about:blank");
  check("after a navigation");
  host->Stop();
  check("after Stop");
}

TEST_F(OleBrowserHostTest, DownloadCompleteArrives) {
  host->Navigate(L"about:blank");
  EXPECT_TRUE(PumpUntil([&] { return sink.downloadCompletes > 0; }));
}

TEST_F(OleBrowserHostTest, HandlerExceptionReachesReportExceptionAndTheControlGoesOn) {
  sink.onBeforeNavigate = [](const std::wstring& url) {
    if (url == L"about:blank") throw tk::Exception(L"handler failed");
  };
  host->Navigate(L"about:blank");
  ASSERT_TRUE(PumpUntil([&] { return !sink.reported.empty(); }));
  ASSERT_EQ(sink.reported.size(), 1u);
  try {
    std::rethrow_exception(sink.reported[0]);
  } catch (const tk::Exception& e) {
    EXPECT_EQ(e.Message(), L"handler failed");
  }
  NavigateAndWait(L"xlient://loadgame|http://127.0.0.1/after");
  EXPECT_EQ(sink.reported.size(), 1u);
}

// What the launcher does on a launch link: from inside the event, navigate
// the same control to a blank page and stop it.
TEST_F(OleBrowserHostTest, HandlerMayNavigateAndStopTheRaisingControl) {
  const std::wstring link = L"xlient://loadgame|http://127.0.0.1/game";
  sink.onBeforeNavigate = [&](const std::wstring& url) {
    if (url != link) return;
    host->Navigate(L"about:blank");
    host->Stop();
  };
  host->Navigate(link);
  ASSERT_TRUE(PumpUntil([&] { return sink.Saw(L"about:blank"); }));
  EXPECT_TRUE(sink.Saw(link));
  EXPECT_TRUE(sink.reported.empty());
}

TEST_F(OleBrowserHostTest, TwoControlsKeepTheirEventsApart) {
  const Window otherPanel = CreatePanel(top.Get(), 8, 500, 640, 60);
  RecordingSink otherSink;
  OleBrowserHost other(otherPanel.Get(), otherSink);
  EXPECT_NE(other.WindowHandle(), host->WindowHandle());
  other.Navigate(L"xlient://loadgame|http://127.0.0.1/other");
  ASSERT_TRUE(
      PumpUntil([&] { return otherSink.Saw(L"xlient://loadgame|http://127.0.0.1/other"); }));
  EXPECT_TRUE(sink.navigations.empty());
}

TEST(OleBrowserHostLifetime, DestructionReleasesEveryReference) {
  const Window top = CreateTopLevel();
  const Window panel = CreatePanel(top.Get(), 0, 0, 400, 300);
  RecordingSink sink;
  auto host = std::make_unique<OleBrowserHost>(panel.Get(), sink);
  tk::ComPtr<IOleClientSite> site = ClientSiteOf(*host);
  ASSERT_TRUE(site);
  const tk::ComPtr<IOleInPlaceFrame> frame = FrameOf(site.Get());
  const tk::ComPtr<IDispatch> events = EventSinkOf(*host);
  ASSERT_TRUE(frame && events);
  tk::ComPtr<IDispatch> control = host->AutomationObject();
  const HWND window = host->WindowHandle();

  host->Navigate(L"about:blank");
  ASSERT_TRUE(PumpUntil([&] { return sink.Saw(L"about:blank"); }));
  host->Stop();
  // The control holds the site, the frame and the event sink while it lives.
  EXPECT_GT(RefCount(site.Get()), 2u);
  EXPECT_GT(RefCount(events.Get()), 2u);

  host.reset();
  EXPECT_EQ(RefCount(site.Get()), 1u);
  EXPECT_EQ(RefCount(events.Get()), 1u);
  EXPECT_EQ(RefCount(frame.Get()), 2u);  // ours and the site's
  site.Reset();
  EXPECT_EQ(RefCount(frame.Get()), 1u);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(control.Detach()->Release(), 0u);
}

TEST(OleBrowserHostLifetime, EventsAfterDestructionReachNoSink) {
  const Window top = CreateTopLevel();
  const Window panel = CreatePanel(top.Get(), 0, 0, 400, 300);
  RecordingSink sink;
  tk::ComPtr<IDispatch> events;
  {
    OleBrowserHost host(panel.Get(), sink);
    events = EventSinkOf(host);
  }
  ASSERT_TRUE(events);
  DISPPARAMS none{};
  EXPECT_EQ(events->Invoke(DISPID_DOWNLOADCOMPLETE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                           &none, nullptr, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(sink.downloadCompletes, 0);
}

}  // namespace
}  // namespace browser

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The thread is an OLE single-threaded apartment, as the program's is.
  try {
    const tk::OleApartment apartment;
    return RUN_ALL_TESTS();
  } catch (const tk::EOleError&) {
    return 1;
  }
}
