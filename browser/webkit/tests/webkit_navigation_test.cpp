// The WebKit engine's navigation events on the demo portal's real pages.

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "browser/webkit/glib_text.h"
#include "browser/webkit/tests/webkit_test_support.h"
#include "toolkit/exception.h"
#include "toolkit/text_encoding.h"

namespace browser::webkit_test {
namespace {

using Kind = RecordedEvent::Kind;

// Keeps only the kinds, in order, so a test can compare a sequence of events without their URLs
// and frames.
std::vector<Kind> KindsOf(const std::vector<RecordedEvent>& events) {
  std::vector<Kind> kinds;
  kinds.reserve(events.size());
  for (const RecordedEvent& event : events) kinds.push_back(event.kind);
  return kinds;
}

// A single load of the login page raises four events, in a fixed order.
TEST_F(WebKitEngineTest, LoadingAPageRaisesItsEventsInOrder) {
  const std::wstring login = portal_.Url("/wd/login");
  ASSERT_TRUE(Load(login));

  const std::vector<RecordedEvent>& events = events_.Events();
  EXPECT_EQ(
      KindsOf(events),
      (std::vector<Kind>{RecordedEvent::kBeforeNavigate2, RecordedEvent::kNavigateComplete2,
                         RecordedEvent::kDownloadComplete, RecordedEvent::kDocumentComplete}));
  // DownloadComplete carries no URL or frame, so it is left out of this check.
  for (const RecordedEvent& event : events) {
    if (event.kind == RecordedEvent::kDownloadComplete) continue;
    EXPECT_EQ(event.url, login);
    EXPECT_EQ(event.frame, engine_->View());
  }
  EXPECT_EQ(engine_->LocationURL(), login);
  EXPECT_FALSE(engine_->Busy());
  // Exactly one request was logged, so the load was not repeated.
  EXPECT_EQ(portal_.Requests(), std::vector<std::string>{"GET /wd/login 0 -"});
}

// A loopback server of the test's own that keeps the headers of every
// request, which the portal does not log.
class HeaderRecorder {
 public:
  HeaderRecorder() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_.Get(), nullptr, &Handle, this, nullptr);
    GError* error = nullptr;
    if (soup_server_listen_local(server_.Get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error) == FALSE) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return;
    }
    GSList* uris = soup_server_get_uris(server_.Get());
    // The first URI the server reports gives the port the system picked.
    if (uris != nullptr) port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(&g_uri_unref));
  }
  HeaderRecorder(const HeaderRecorder&) = delete;
  HeaderRecorder& operator=(const HeaderRecorder&) = delete;
  // Disconnected so the server stops listening before it is released.
  ~HeaderRecorder() { soup_server_disconnect(server_.Get()); }

  std::wstring Url(const std::string& path) const {
    return WideFromGLibText(("http://127.0.0.1:" + std::to_string(port_) + path).c_str());
  }
  // The headers of the request for `path` whose names begin with "X-Qv-".
  const std::multimap<std::string, std::string>* Received(const std::string& path) const {
    // Returns null when no request for path has come, which the test checks before dereferencing.
    const auto found = received_.find(path);
    return found != received_.end() ? &found->second : nullptr;
  }

 private:
  static void Handle(SoupServer* /*server*/, SoupServerMessage* message, const char* path,
                     GHashTable* /*query*/, gpointer self) {
    // Requests for the same path add to one multimap, so a repeated header name keeps every value.
    auto& fields = static_cast<HeaderRecorder*>(self)->received_[path];
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(message),
        [](const char* name, const char* value, gpointer fields) {
          // Only the test's own headers are kept, compared without regard to case, so WebKit's
          // usual headers do not disturb the comparison.
          if (g_ascii_strncasecmp(name, "X-Qv-", 5) == 0) {
            static_cast<std::multimap<std::string, std::string>*>(fields)->emplace(name, value);
          }
        },
        &fields);
    static constexpr char kPage[] = "<!DOCTYPE html><title>headers</title>";
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    // A small static page answers every request, so each navigation completes and raises
    // DocumentComplete.
    soup_server_message_set_response(message, "text/html", SOUP_MEMORY_STATIC, kPage,
                                     sizeof kPage - 1);
  }

  tk::gtk::GObjectRef<SoupServer> server_;
  int port_ = 0;
  std::map<std::string, std::multimap<std::string, std::string>> received_;
};

struct HeaderCase {
  const char* name;
  std::wstring text;
  std::multimap<std::string, std::string> sent;
};

TEST_F(WebKitEngineTest, NavigationHeadersGoWithTheRequest) {
  // Each case uses its own path, which keeps each case's headers apart in the recorder. In
  // LinesThatAreNoHeaders only X-Qv-Kept survives: the first line has no colon, the second has an
  // empty name, and the third has a space in its name.
  const std::vector<HeaderCase> cases = {
      {"OneLine", L"X-Qv-Test: 1\r\n", {{"X-Qv-Test", "1"}}},
      {"TwoLinesBlanksAroundTheValue",
       L"X-Qv-First: a\r\nX-Qv-Second:   b c  \r\n",
       {{"X-Qv-First", "a"}, {"X-Qv-Second", "b c"}}},
      {"NoEndingBreak", L"X-Qv-Last: z", {{"X-Qv-Last", "z"}}},
      {"LinesThatAreNoHeaders",
       L"just text\r\n: no name\r\nX-Qv Spaced: no token\r\nX-Qv-Kept: k\r\n",
       {{"X-Qv-Kept", "k"}}},
  };
  HeaderRecorder recorder;
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/") + c.name;
    const std::wstring url = recorder.Url(path);
    NavigationArgs args;
    args.headers = NavValue(c.text);
    // Counted before navigating, so the wait below needs a new DocumentComplete for this URL.
    const int loaded = events_.Count(RecordedEvent::kDocumentComplete, url);
    engine_->Navigate(url, args);
    ASSERT_TRUE(
        PumpUntil([&] { return events_.Count(RecordedEvent::kDocumentComplete, url) > loaded; }));

    ASSERT_NE(recorder.Received(path), nullptr);
    // Exactly the sent headers arrive, with the blanks around their values trimmed.
    EXPECT_EQ(*recorder.Received(path), c.sent);
    const std::vector<RecordedEvent> seen = events_.From(url);
    ASSERT_FALSE(seen.empty());
    for (const auto& [name, value] : c.sent) {
      const std::wstring line =
          WideFromGLibText(std::string(name).append(": ").append(value).append("\r\n").c_str());
      // The first event recorded for the URL must show each header as a "Name: value\r\n" line,
      // the form HeaderText gives.
      EXPECT_NE(seen.front().headers.find(line), std::wstring::npos)
          << tk::Utf8FromWide(seen.front().headers);
    }
  }
}

struct LaunchCase {
  const char* name;
  const char* script;
  // As WebKit reads each link; the form's body is not part of it.
  std::string url;
};

std::vector<LaunchCase> LaunchCases(const std::string& base) {
  const std::string host = base.substr(std::string("http://").size());
  return {
      {"AnchorWithTheBar", "document.getElementById('server-1').click();",
       "xlient://loadgame|http://" + host + "/game.html?server=1"},
      {"ScriptBarEncoded", "document.getElementById('server-2').click();",
       "xlient://loadgame%7Chttp//" + host + "/game.html?server=2"},
      {"ScriptBarAndColonEncoded", "document.getElementById('server-3').click();",
       "xlient://loadgame%7Chttp%3A//" + host + "/game.html?server=3"},
      {"FormPost", "document.getElementById('server-4').click();",
       "xlient://loadgame|http://" + host + "/game.html"},
  };
}

// A launch link the handler lets through: WebKit cannot show its scheme, and
// the player keeps the server list instead of an error page.
TEST_F(WebKitEngineTest, LaunchLinksReachTheHandlerAsWebKitReadsThem) {
  ASSERT_TRUE(LogIn());
  const std::wstring serverList = engine_->LocationURL();
  for (const LaunchCase& c : LaunchCases(portal_.Base())) {
    SCOPED_TRACE(c.name);
    const std::wstring launch = WideFromGLibText(c.url.c_str());
    // Counted before the click, so the event at index before is the launch's BeforeNavigate2.
    const int before = static_cast<int>(events_.Events().size());
    engine_->RunScript(WideFromGLibText(c.script));
    // Waits for at least two new events with DownloadComplete last, because a launch raises only
    // BeforeNavigate2 and DownloadComplete.
    ASSERT_TRUE(PumpUntil([&] {
      const std::vector<RecordedEvent>& events = events_.Events();
      return static_cast<int>(events.size()) > before + 1 &&
             events.back().kind == RecordedEvent::kDownloadComplete;
    }));

    const RecordedEvent& seen = events_.Events()[before];
    // Printed so that a run's output shows each URL as the event received it.
    std::printf("%s: BeforeNavigate2 saw %s\n", c.name, tk::Utf8FromWide(seen.url).c_str());
    EXPECT_EQ(seen.kind, RecordedEvent::kBeforeNavigate2);
    EXPECT_EQ(seen.url, launch);
    // No document came for the launch URL, and the server list is still shown.
    EXPECT_EQ(events_.Count(RecordedEvent::kNavigateComplete2, launch), 0);
    EXPECT_EQ(events_.Count(RecordedEvent::kDocumentComplete, launch), 0);
    EXPECT_EQ(engine_->LocationURL(), serverList);
    EXPECT_EQ(Evaluate("document.title"), kServerListTitle);
  }
  // Nothing more of the launches until the next page's events: no error page
  // was loaded in their place.
  ASSERT_TRUE(Load(portal_.Url("/after-launch")));
  // Four launches of two events each, then the four events of the page loaded after them.
  const std::vector<Kind> launched = {RecordedEvent::kBeforeNavigate2,
                                      RecordedEvent::kDownloadComplete};
  std::vector<Kind> expected;
  for (int launch = 0; launch < 4; ++launch) {
    expected.insert(expected.end(), launched.begin(), launched.end());
  }
  expected.insert(expected.end(),
                  {RecordedEvent::kBeforeNavigate2, RecordedEvent::kNavigateComplete2,
                   RecordedEvent::kDownloadComplete, RecordedEvent::kDocumentComplete});
  // Read from the first launch's URL on, so the login's events are left out.
  EXPECT_EQ(
      KindsOf(events_.From(WideFromGLibText(LaunchCases(portal_.Base()).front().url.c_str()))),
      expected);
}

// How the launcher ends a launch: it stops the engine inside the event.
TEST_F(WebKitEngineTest, StoppingInsideTheEventKeepsTheServerList) {
  ASSERT_TRUE(LogIn());
  const std::wstring serverList = engine_->LocationURL();
  // Set after the login, so only the launches' xlient: URLs stop the engine.
  events_.onBeforeNavigate2 = [&](const std::wstring& url, bool& /*cancel*/) {
    if (url.rfind(L"xlient:", 0) == 0) engine_->Stop();
  };
  for (const LaunchCase& c : LaunchCases(portal_.Base())) {
    SCOPED_TRACE(c.name);
    const std::wstring launch = WideFromGLibText(c.url.c_str());
    const int seen = events_.Count(RecordedEvent::kBeforeNavigate2, launch);
    engine_->RunScript(WideFromGLibText(c.script));
    // Waits only for the launch's BeforeNavigate2, since a stopped launch raises nothing more.
    ASSERT_TRUE(
        PumpUntil([&] { return events_.Count(RecordedEvent::kBeforeNavigate2, launch) > seen; }));
    // The page's answer comes after WebKit has dropped the navigation.
    EXPECT_EQ(Evaluate("document.title + ' ' + location.href"),
              std::string(kServerListTitle) + " " + tk::Utf8FromWide(serverList));
    EXPECT_EQ(engine_->LocationURL(), serverList);
  }
  // Nothing of the launches until the next page's events: no failure, no
  // document.
  const std::wstring next = portal_.Url("/after-launch");
  ASSERT_TRUE(Load(next));
  const std::vector<RecordedEvent> launches =
      events_.From(WideFromGLibText(LaunchCases(portal_.Base()).front().url.c_str()));
  // Five BeforeNavigate2 events: four for the launches and one for the next page, then that page's
  // remaining events. Unlike the launches let through above, a stopped launch raises no
  // DownloadComplete.
  EXPECT_EQ(
      KindsOf(launches),
      (std::vector<Kind>{RecordedEvent::kBeforeNavigate2, RecordedEvent::kBeforeNavigate2,
                         RecordedEvent::kBeforeNavigate2, RecordedEvent::kBeforeNavigate2,
                         RecordedEvent::kBeforeNavigate2, RecordedEvent::kNavigateComplete2,
                         RecordedEvent::kDownloadComplete, RecordedEvent::kDocumentComplete}));
}

// How the handler refuses a navigation: not at all, by setting cancel, or by stopping the engine
// inside the event.
enum class Refusal { kNone, kCancel, kStop };

struct RefusalCase {
  const char* name;
  Refusal refusal;
  bool inFrame;
};

// A navigation the handler refuses never reaches the server, whether the
// page or one of its frames navigates.
TEST_F(WebKitEngineTest, ARefusedNavigationIsNeverRequested) {
  const std::vector<RefusalCase> cases = {
      {"PageLetThrough", Refusal::kNone, false},  {"PageCancelled", Refusal::kCancel, false},
      {"PageStopped", Refusal::kStop, false},     {"FrameLetThrough", Refusal::kNone, true},
      {"FrameCancelled", Refusal::kCancel, true}, {"FrameStopped", Refusal::kStop, true},
  };
  // Makes the page ask for path in a new iframe, through a script the engine runs.
  const auto addFrame = [&](const std::string& path) {
    engine_->RunScript(L"{ const frame = document.createElement('iframe'); frame.src = '" +
                       WideFromGLibText(path.c_str()) + L"'; document.body.appendChild(frame); }");
  };
  ASSERT_TRUE(Load(portal_.Url("/wd/login")));
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/refusal/") + c.name;
    const std::wstring url = portal_.Url(path);
    // The URL shown before the navigation, which a refused navigation must leave unchanged.
    const std::wstring shown = engine_->LocationURL();
    // Acts only on this case's URL. The handler is removed once the event has come, so later
    // frames go through.
    events_.onBeforeNavigate2 = [&](const std::wstring& seen, bool& cancel) {
      if (seen != url) return;
      if (c.refusal == Refusal::kCancel) cancel = true;
      if (c.refusal == Refusal::kStop) engine_->Stop();
    };
    if (c.inFrame) {
      addFrame(path);
    } else {
      engine_->Navigate(url);
    }
    ASSERT_TRUE(
        PumpUntil([&] { return events_.Count(RecordedEvent::kBeforeNavigate2, url) == 1; }));
    events_.onBeforeNavigate2 = nullptr;
    // Even a frame's navigation reports the view as its frame.
    EXPECT_EQ(events_.From(url).front().frame, engine_->View());

    if (c.refusal == Refusal::kNone) {
      // For a frame only the request is awaited; for the page its DocumentComplete is awaited too.
      EXPECT_TRUE(PumpUntil([&] {
        return portal_.CountOf("GET", path) == 1 &&
               (c.inFrame || events_.Count(RecordedEvent::kDocumentComplete, url) == 1);
      }));
      continue;
    }
    // A frame asked for afterwards: the refused request would have come
    // first.
    const std::string after = path + "/after";
    addFrame(after);
    ASSERT_TRUE(PumpUntil([&] { return portal_.CountOf("GET", after) == 1; }));
    // No request for the refused path reached the portal, even though the later frame's request
    // was logged.
    EXPECT_EQ(portal_.CountOf("GET", path), 0);
    EXPECT_EQ(engine_->LocationURL(), shown);
  }
}

// The handler sets cancel and then throws. The exception is counted once and the request still
// reaches the portal, so a cancel set before a throw does not take effect.
TEST_F(WebKitEngineTest, AThrowingHandlerIsReportedAndTheNavigationGoesOn) {
  const std::wstring url = portal_.Url("/wd/login");
  events_.onBeforeNavigate2 = [](const std::wstring& /*url*/, bool& cancel) {
    cancel = true;
    throw tk::Exception(L"handler failed");
  };
  ASSERT_TRUE(Load(url));
  EXPECT_EQ(events_.Exceptions(), 1);
  EXPECT_EQ(portal_.CountOf("GET", "/wd/login"), 1);
}

TEST_F(WebKitEngineTest, DestroyingTheEngineInsideTheEventLoadsNothing) {
  const std::wstring url = portal_.Url("/wd/login");
  events_.onBeforeNavigate2 = [&](const std::wstring& /*url*/, bool& /*cancel*/) {
    // The engine is destroyed from within its own event, and the wait ends once engine_ is null.
    engine_.reset();
  };
  engine_->Navigate(url);
  ASSERT_TRUE(PumpUntil([&] { return engine_ == nullptr; }));
  // A new engine's page arriving shows the old one's never did.
  events_.onBeforeNavigate2 = nullptr;
  // The new engine goes into the same GtkFixed that the window already holds.
  GtkWidget* fixed = gtk_bin_get_child(GTK_BIN(window_.Get()));
  engine_ = std::make_unique<WebKitEngine>(GTK_FIXED(fixed), events_, context_.Get());
  ASSERT_TRUE(Load(portal_.Url("/after-destruction")));
  // No request for the login page and no DocumentComplete for it, even after the new engine's load
  // has finished.
  EXPECT_EQ(portal_.CountOf("GET", "/wd/login"), 0);
  EXPECT_EQ(events_.Count(RecordedEvent::kDocumentComplete, url), 0);
}

}  // namespace
}  // namespace browser::webkit_test
