// The hand-off of a launch link, in-process: the program's real windows
// (channel 9, the real WebBrowser control) with every browser control wrapped
// so that the time spent inside it is clocked. The launcher's control is made
// to navigate to a launch link; measured is the time from its BeforeNavigate2
// event reaching the launcher to the game browser's navigation having been
// issued (its Navigate call returned), and the part of it spent inside the
// browser controls' own calls.
//
//   handoff_bench GAME_URL   prints {"seconds": ..., "inside_seconds": ...,
//                                   "launcher_hide_seconds": ...}

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench/common/guarded_main.h"
#include "browser/browser_host.h"
#include "browser/ole_browser_host.h"
#include "browser/ole_variant.h"
#include "launcher/enter_form.h"
#include "tests/support/message_pump.h"
#include "toolkit/application.h"
#include "toolkit/exception.h"

namespace {

double Now() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// What the wrapped controls saw, in order of creation of the controls.
struct Recorder {
  double eventAt = 0;        // the launcher's BeforeNavigate2 of the link
  double issuedAt = 0;       // the game browser's Navigate returned
  double insideSeconds = 0;  // in control calls that began after eventAt
  double hideStartedAt = 0;  // the launcher told it is being hidden
  double hiddenAt = 0;       // the launcher's hiding done
  int created = 0;
  std::wstring linkPrefix;
};

Recorder& TheRecorder() {
  static Recorder recorder;
  return recorder;
}

// Passes the events on; notes when the launcher's control announces the link.
class TimedSink final : public browser::BrowserEventSink {
 public:
  TimedSink(browser::BrowserEventSink& inner, bool launcher) : inner_(inner), launcher_(launcher) {}

  void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                       VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override {
    Recorder& recorder = TheRecorder();
    if (launcher_ && recorder.eventAt == 0 && url != nullptr && url->vt == VT_BSTR &&
        url->bstrVal != nullptr && std::wstring(url->bstrVal).starts_with(recorder.linkPrefix)) {
      recorder.eventAt = Now();
    }
    inner_.BeforeNavigate2(pDisp, url, flags, targetFrameName, postData, headers, cancel);
  }
  void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override {
    inner_.NavigateComplete2(pDisp, url);
  }
  void DocumentComplete(IDispatch* pDisp, VARIANT* url) override {
    inner_.DocumentComplete(pDisp, url);
  }
  void DownloadComplete() override { inner_.DownloadComplete(); }
  void ReportException(std::exception_ptr error) noexcept override {
    inner_.ReportException(error);
  }

 private:
  browser::BrowserEventSink& inner_;
  bool launcher_;
};

// Clocks one call into the control, counted when it began after the event.
class CallClock {
 public:
  CallClock() : start_(Now()) {}
  ~CallClock() {
    Recorder& recorder = TheRecorder();
    if (recorder.eventAt != 0 && start_ >= recorder.eventAt && recorder.issuedAt == 0) {
      recorder.insideSeconds += Now() - start_;
    }
  }
  CallClock(const CallClock&) = delete;
  CallClock& operator=(const CallClock&) = delete;

 private:
  double start_;
};

class TimedHost final : public browser::BrowserHost {
 public:
  TimedHost(HWND parent, browser::BrowserEventSink& sink, bool launcher)
      : sink_(sink, launcher), launcher_(launcher), inner_(parent, sink_) {}

  // The short form comes through the long one below, clocked there.
  using browser::BrowserHost::Navigate;
  void Navigate(const std::wstring& url, VARIANT* flags, VARIANT* targetFrameName,
                VARIANT* postData, VARIANT* headers) override {
    {
      CallClock clock;
      inner_.Navigate(url, flags, targetFrameName, postData, headers);
    }
    Recorder& recorder = TheRecorder();
    if (!launcher_ && recorder.eventAt != 0 && recorder.issuedAt == 0) recorder.issuedAt = Now();
  }
  void Stop() override {
    CallClock clock;
    inner_.Stop();
  }
  tk::ComPtr<IDispatch> ApplicationObject() override {
    CallClock clock;
    return inner_.ApplicationObject();
  }
  tk::ComPtr<IDispatch> Document() override {
    CallClock clock;
    return inner_.Document();
  }
  std::wstring LocationURL() override {
    CallClock clock;
    return inner_.LocationURL();
  }
  bool Busy() override {
    CallClock clock;
    return inner_.Busy();
  }
  void SetVisible(bool visible) override {
    CallClock clock;
    inner_.SetVisible(visible);
  }
  tk::ComPtr<IDispatch> AutomationObject() override {
    CallClock clock;
    return inner_.AutomationObject();
  }
  HWND WindowHandle() override { return inner_.WindowHandle(); }
  void SetBounds(int left, int top, int width, int height) override {
    CallClock clock;
    inner_.SetBounds(left, top, width, height);
  }

 private:
  TimedSink sink_;
  bool launcher_;
  browser::OleBrowserHost inner_;
};

// Clocks the launcher's hiding: from WM_SHOWWINDOW to the position change that
// hid it, which under Wine without a window manager includes its wait for the
// window to be withdrawn.
LRESULT CALLBACK LauncherSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  Recorder& recorder = TheRecorder();
  if (recorder.eventAt != 0 && recorder.hiddenAt == 0) {
    if (message == WM_SHOWWINDOW && wParam == FALSE) {
      recorder.hideStartedAt = Now();
    } else if (message == WM_WINDOWPOSCHANGED && recorder.hideStartedAt != 0 &&
               (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_HIDEWINDOW) != 0) {
      recorder.hiddenAt = Now();
    }
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

int Run(int argc, char** argv) {
  if (argc != 2) throw std::runtime_error("usage: handoff_bench GAME_URL");
  const std::wstring link = L"xlient://loadgame|" + browser::FromNarrow(argv[1]);
  Recorder& recorder = TheRecorder();
  recorder.linkPrefix = L"xlient://loadgame|";

  tk::TApplication application(nullptr);
  tk::Application = &application;
  app::CreateWindows();
  // Start-up's own navigations settle first.
  support::PumpUntil([] { return false; }, support::Millis(2000));
  if (!SetWindowSubclass(Form1->Handle(), LauncherSubclass, 1, 0)) {
    throw std::runtime_error("cannot watch the launcher window");
  }
  Form1->WebBrowser1->Navigate(link);
  support::PumpUntil([] { return TheRecorder().issuedAt != 0; }, support::Millis(10000));
  RemoveWindowSubclass(Form1->Handle(), LauncherSubclass, 1);
  tk::Application = nullptr;
  if (recorder.eventAt == 0) throw std::runtime_error("the launcher saw no launch link");
  if (recorder.issuedAt == 0) throw std::runtime_error("the game browser was not navigated");
  const double hide = recorder.hiddenAt != 0 ? recorder.hiddenAt - recorder.hideStartedAt : -1;
  std::printf("{\"seconds\": %.9f, \"inside_seconds\": %.9f, \"launcher_hide_seconds\": %.9f}\n",
              recorder.issuedAt - recorder.eventAt, recorder.insideSeconds, hide);
  std::fflush(stdout);
  // The controls' own end is no part of the figure.
  ExitProcess(0);
}

}  // namespace

namespace browser {

// The engine of this program: the real control, wrapped.
std::unique_ptr<BrowserHost> CreateBrowserHost(HWND parent, BrowserEventSink& sink) {
  Recorder& recorder = TheRecorder();
  const bool launcher = recorder.created++ == 0;
  return std::make_unique<TimedHost>(parent, sink, launcher);
}

}  // namespace browser

int main(int argc, char** argv) {
  return bench::RunGuarded("handoff_bench", &Run, argc, argv);
}
