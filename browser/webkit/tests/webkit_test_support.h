#pragma once
// What the WebKit engine's tests share: the demo portal on a port of its
// own, a window with the engine in it and a recorder of its events, and the
// main loop run until something holds.

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/browser_engine.h"
#include "browser/webkit/webkit_engine.h"
#include "toolkit/gtk/gobject_owners.h"

namespace browser::webkit_test {

inline constexpr std::chrono::seconds kPumpLimit{30};

// Runs the main loop until `done` holds or `limit` has passed; true when it
// held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPumpLimit);

// The colour on the screen at the middle of `widget`, as 0xRRGGBB; nothing
// when it cannot be read.
std::optional<unsigned> ScreenColourAtMiddle(GtkWidget* widget);

// A directory of the test's own, removed with everything in it.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// demo/portal.py on a free loopback port, stopped on destruction.
class Portal {
 public:
  Portal();
  ~Portal();
  Portal(const Portal&) = delete;
  Portal& operator=(const Portal&) = delete;

  bool Started() const { return port_ != 0; }
  // "http://127.0.0.1:PORT", and the same with `path` after it.
  std::string Base() const;
  std::wstring Url(const std::string& path) const;
  // The requests so far, one "METHOD PATH BODYLENGTH SESSION" line each.
  std::vector<std::string> Requests() const;
  // How many requests asked for `path` with `method`.
  int CountOf(const std::string& method, const std::string& path) const;

 private:
  bool Start(int port);

  TemporaryDirectory files_;
  tk::gtk::GObjectRef<GSubprocess> process_;
  int port_ = 0;
};

struct RecordedEvent {
  enum Kind { kBeforeNavigate2, kNavigateComplete2, kDocumentComplete, kDownloadComplete };
  Kind kind;
  std::wstring url;
  std::wstring headers;
  FrameRef frame = nullptr;
};

// Keeps every event in order; a test decides what BeforeNavigate2 does.
class RecordingEvents : public BrowserEngineEvents {
 public:
  std::function<void(const std::wstring& url, bool& cancel)> onBeforeNavigate2;
  std::function<void(const std::wstring& url)> onDocumentComplete;

  void BeforeNavigate2(FrameRef frame, NavValue& url, NavigationArgs& args, bool& cancel) override;
  void NavigateComplete2(FrameRef frame, NavValue& url) override;
  void DocumentComplete(FrameRef frame, NavValue& url) override;
  void DownloadComplete() override;
  void ReportException(std::exception_ptr error) noexcept override;

  const std::vector<RecordedEvent>& Events() const { return events_; }
  int Count(RecordedEvent::Kind kind, const std::wstring& url = {}) const;
  int Exceptions() const { return exceptions_; }
  // The events from the first BeforeNavigate2 of `url` on, nothing without one.
  std::vector<RecordedEvent> From(const std::wstring& url) const;

 private:
  std::vector<RecordedEvent> events_;
  int exceptions_ = 0;
};

// A window with the engine filling it, on a web context whose cookies and
// cache live in a directory of the test's own, and the portal.
class WebKitEngineTest : public testing::Test {
 protected:
  WebKitEngineTest();
  ~WebKitEngineTest() override;
  void SetUp() override;

  // Navigates and runs the main loop until that URL's DocumentComplete.
  bool Load(const std::wstring& url);
  // Logs in on the portal's login page; true once the server list is shown.
  bool LogIn();
  // The value of `script` in the page, as text; nothing when it failed or
  // gave no answer.
  std::optional<std::string> Evaluate(const std::string& script);
  std::string Title() const;

  Portal portal_;
  RecordingEvents events_;
  TemporaryDirectory data_;
  tk::gtk::GObjectRef<WebKitWebsiteDataManager> dataManager_;
  tk::gtk::GObjectRef<WebKitWebContext> context_;
  tk::gtk::GObjectRef<GtkWidget> window_;
  std::unique_ptr<WebKitEngine> engine_;
};

// The titles the portal gives its pages.
inline constexpr char kLoginTitle[] = "Quorvale 登录";
inline constexpr char kServerListTitle[] = "Quorvale 选择服务器";

}  // namespace browser::webkit_test
