/*
 * Supplies what the WebKit engine tests run on: a loopback HTTP portal started as a child process,
 * a recorder of the engine's events, and a fixture window hosting the engine on a web context of
 * its own. Every wait goes through PumpUntil, which turns the default GLib main context until a
 * condition holds or the limit passes. Load navigates and pumps until one more DocumentComplete
 * for that URL is recorded; LogIn and Evaluate wait the same way. The portal's start-up picks a
 * free port, launches the script and waits for its ready file, retrying on up to three ports.
 */
#include "browser/webkit/tests/webkit_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "browser/webkit/glib_text.h"
#include "toolkit/text_encoding.h"

namespace browser::webkit_test {

namespace {

// A port the system has just handed out and taken back: free for the portal
// unless something else grabs it first, which the start-up retries for.
int FreeLoopbackPort() {
  const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
  if (socketFd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  // Binding to port 0 lets the kernel pick a port, which getsockname reads back; any failure
  // leaves 0, which the caller takes as no port.
  if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(socketFd);
  return port;
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  // The deadline is in GLib's monotonic microseconds: the default 30 s limit arrives as 30000 ms
  // and adds 30,000,000 to now.
  const gint64 end = g_get_monotonic_time() + static_cast<gint64>(limit.count()) * 1000;
  // The condition is tested before the clock, so one that already holds returns true even with a
  // zero limit.
  while (!done()) {
    if (g_get_monotonic_time() > end) return false;
    // The iteration does not block; when nothing was ready it sleeps 2 ms instead of spinning,
    // since the condition may wait on another process such as the portal writing its ready file.
    if (g_main_context_iteration(nullptr, FALSE) == FALSE) g_usleep(2000);
  }
  return true;
}

std::optional<unsigned> ScreenColourAtMiddle(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return std::nullopt;
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  int left = 0;
  int top = 0;
  gdk_window_get_origin(window, &left, &top);
  // A widget without its own GdkWindow draws into its parent's, so its allocation is relative to
  // that window and is added to the window's origin.
  if (!gtk_widget_get_has_window(widget)) {
    left += area.x;
    top += area.y;
  }
  // Reading from the root window gives what is really on screen, one pixel at the middle: for an
  // 800x600 allocation that is 400,300 past its top-left corner.
  const tk::gtk::GObjectRef<GdkPixbuf> pixel(gdk_pixbuf_get_from_window(
      gdk_get_default_root_window(), left + area.width / 2, top + area.height / 2, 1, 1));
  if (!pixel) return std::nullopt;
  const guchar* rgb = gdk_pixbuf_read_pixels(pixel.Get());
  // The first three bytes are red, green and blue: 0x3a, 0x2a, 0x1a pack to 0x3a2a1a.
  return (unsigned{rgb[0]} << 16) | (unsigned{rgb[1]} << 8) | unsigned{rgb[2]};
}

TemporaryDirectory::TemporaryDirectory() {
  GError* error = nullptr;
  // On failure path_ stays empty: the test is marked failed instead of aborting, and the
  // destructor then removes nothing.
  gchar* made = g_dir_make_tmp("qv-webkit-XXXXXX", &error);
  if (made == nullptr) {
    ADD_FAILURE() << "no temporary directory: " << error->message;
    g_error_free(error);
    return;
  }
  path_ = made;
  g_free(made);
}

TemporaryDirectory::~TemporaryDirectory() {
  // WebKit's network process may still be writing its cache in there.
  std::error_code ignored;
  // The error_code form keeps a failed removal from throwing out of a destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

Portal::Portal() {
  // Another process may take the port between FreeLoopbackPort closing it and the portal binding
  // it, hence the retries; after three failures port_ stays 0, which Started reports and SetUp
  // asserts on.
  for (int attempt = 0; attempt < 3 && port_ == 0; ++attempt) {
    const int port = FreeLoopbackPort();
    if (port != 0 && Start(port)) port_ = port;
  }
}

Portal::~Portal() {
  if (process_) {
    // Killed and reaped in the destructor body, before files_, the portal's log directory, is
    // destroyed with the other members.
    g_subprocess_force_exit(process_.Get());
    g_subprocess_wait(process_.Get(), nullptr, nullptr);
  }
}

bool Portal::Start(int port) {
  const std::string portText = std::to_string(port);
  const std::string log = (files_.Path() / "portal.log").string();
  // Naming the ready file by port keeps a file from an attempt on another port from passing for
  // this one.
  const std::string ready = (files_.Path() / ("ready-" + portText)).string();
  // g_subprocess_newv requires the argument list to end with nullptr.
  const char* argv[] = {QV_PYTHON,   QV_PORTAL_SCRIPT, "--port",      portText.c_str(), "--log",
                        log.c_str(), "--ready",        ready.c_str(), nullptr};
  GError* error = nullptr;
  process_.Reset(g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, &error));
  if (!process_) {
    ADD_FAILURE() << "the portal did not start: " << error->message;
    g_error_free(error);
    return false;
  }
  // GLib reaps the child on a thread of its own: no identifier means it ended.
  const bool listening = PumpUntil([&] {
    return g_file_test(ready.c_str(), G_FILE_TEST_EXISTS) != FALSE ||
           g_subprocess_get_identifier(process_.Get()) == nullptr;
  });
  // Tested again because the wait also ends when the child exits or time runs out; only the ready
  // file counts as started.
  if (listening && g_file_test(ready.c_str(), G_FILE_TEST_EXISTS) != FALSE) return true;
  // A child that never became ready is stopped and reaped, and process_ is cleared so the
  // destructor does not stop it again.
  g_subprocess_force_exit(process_.Get());
  g_subprocess_wait(process_.Get(), nullptr, nullptr);
  process_.Reset();
  return false;
}

std::string Portal::Base() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::wstring Portal::Url(const std::string& path) const {
  return WideFromGLibText((Base() + path).c_str());
}

std::vector<std::string> Portal::Requests() const {
  std::vector<std::string> lines;
  std::ifstream log(files_.Path() / "portal.log");
  for (std::string line; std::getline(log, line);) {
    // The pages' own reports on their documents are no navigation's.
    if (line.rfind("GET /report?", 0) != 0) lines.push_back(line);
  }
  return lines;
}

int Portal::CountOf(const std::string& method, const std::string& path) const {
  // The trailing space keeps "/wd/login" from matching "/wd/login2": a line "GET /wd/login ..."
  // matches the prefix "GET /wd/login ".
  const std::string prefix = method + " " + path + " ";
  const std::vector<std::string> lines = Requests();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.rfind(prefix, 0) == 0;
  }));
}

void RecordingEvents::BeforeNavigate2(FrameRef frame, NavValue& url, NavigationArgs& args,
                                      bool& cancel) {
  // Recorded before the test's handler runs, so a navigation the handler cancels is still counted.
  events_.push_back({RecordedEvent::kBeforeNavigate2, url.ToText(), args.headers.ToText(), frame});
  if (onBeforeNavigate2) onBeforeNavigate2(url.ToText(), cancel);
}

void RecordingEvents::NavigateComplete2(FrameRef frame, NavValue& url) {
  events_.push_back({RecordedEvent::kNavigateComplete2, url.ToText(), {}, frame});
}

void RecordingEvents::DocumentComplete(FrameRef frame, NavValue& url) {
  events_.push_back({RecordedEvent::kDocumentComplete, url.ToText(), {}, frame});
  // The event is recorded before onDocumentComplete runs, so the handler already finds it in
  // Count.
  if (onDocumentComplete) onDocumentComplete(url.ToText());
}

void RecordingEvents::DownloadComplete() {
  events_.push_back({RecordedEvent::kDownloadComplete, {}, {}, nullptr});
}

// Only counted; the exception itself is dropped.
void RecordingEvents::ReportException(std::exception_ptr /*error*/) noexcept {
  ++exceptions_;
}

int RecordingEvents::Count(RecordedEvent::Kind kind, const std::wstring& url) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const auto& event) {
    // An empty url matches every event of that kind.
    return event.kind == kind && (url.empty() || event.url == url);
  }));
}

std::vector<RecordedEvent> RecordingEvents::From(const std::wstring& url) const {
  // Without a matching BeforeNavigate2, first is the end and the result is empty.
  const auto first = std::find_if(events_.begin(), events_.end(), [&](const auto& event) {
    return event.kind == RecordedEvent::kBeforeNavigate2 && event.url == url;
  });
  return {first, events_.end()};
}

// data_ is declared before dataManager_, so the data and cache directories exist by the time the
// manager is created.
WebKitEngineTest::WebKitEngineTest()
    : dataManager_(WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
          WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", (data_.Path() / "data").c_str(),
          "base-cache-directory", (data_.Path() / "cache").c_str(), nullptr))),
      context_(webkit_web_context_new_with_website_data_manager(dataManager_.Get())),
      window_(tk::gtk::GObjectRef<GtkWidget>::Share(gtk_window_new(GTK_WINDOW_TOPLEVEL))) {
  GtkWidget* fixed = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(window_.Get()), fixed);
  gtk_window_resize(GTK_WINDOW(window_.Get()), 800, 600);
  engine_ = std::make_unique<WebKitEngine>(GTK_FIXED(fixed), events_, context_.Get());
  engine_->SetBounds(0, 0, 800, 600);
  gtk_widget_show_all(window_.Get());
}

WebKitEngineTest::~WebKitEngineTest() {
  // The engine goes first, since its destructor destroys its view inside the fixed container that
  // the window holds.
  engine_.reset();
  gtk_widget_destroy(window_.Get());
}

void WebKitEngineTest::SetUp() {
  ASSERT_TRUE(portal_.Started()) << "demo/portal.py did not start";
}

bool WebKitEngineTest::Load(const std::wstring& url) {
  // Counting first lets a URL that has loaded before be loaded again: with one DocumentComplete
  // recorded already, the wait is for a second.
  const int before = events_.Count(RecordedEvent::kDocumentComplete, url);
  engine_->Navigate(url);
  return PumpUntil([&] { return events_.Count(RecordedEvent::kDocumentComplete, url) > before; });
}

bool WebKitEngineTest::LogIn() {
  const std::wstring login = portal_.Url("/wd/login");
  if (!Load(login)) return false;
  // The form posts back to the login URL, so success shows as one more DocumentComplete for it
  // together with the server-list title.
  const int before = events_.Count(RecordedEvent::kDocumentComplete, login);
  engine_->RunScript(L"document.getElementById('login').submit();");
  return PumpUntil([&] {
    return events_.Count(RecordedEvent::kDocumentComplete, login) > before &&
           Title() == kServerListTitle;
  });
}

std::optional<std::string> WebKitEngineTest::Evaluate(const std::string& script) {
  struct Answer {
    bool given = false;
    std::optional<std::string> value;
  };
  // Shared so that a callback arriving after PumpUntil gave up still writes into a live Answer;
  // the heap copy of the pointer is handed to WebKit as user data and deleted in the callback.
  auto answer = std::make_shared<Answer>();
  webkit_web_view_evaluate_javascript(
      engine_->View(), script.c_str(), -1, nullptr, nullptr, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Answer>> answer(
            static_cast<std::shared_ptr<Answer>*>(data));
        const tk::gtk::GObjectRef<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr));
        // A failed script leaves value empty while given becomes true, so Evaluate returns
        // nothing.
        if (value) {
          gchar* text = jsc_value_to_string(value.Get());
          (*answer)->value = text;
          g_free(text);
        }
        (*answer)->given = true;
      },
      std::make_unique<std::shared_ptr<Answer>>(answer).release());
  if (!PumpUntil([&] { return answer->given; })) return std::nullopt;
  return answer->value;
}

std::string WebKitEngineTest::Title() const {
  const gchar* title = webkit_web_view_get_title(engine_->View());
  // A page without a title reads as an empty string.
  return title != nullptr ? title : "";
}

}  // namespace browser::webkit_test
