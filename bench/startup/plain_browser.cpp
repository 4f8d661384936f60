// The start-up baselines: plain windows hosting the system's WebBrowser
// control through the least OLE in-place hosting it accepts. One shown window
// navigates to the address on its command line; with --two-controls a second,
// hidden window hosts a second control on about:blank, as the program hosts
// the game window's control beside the launcher's. No skins, layouts or
// events; it runs until it is closed or killed.
//
// With --content (ContentFloor.exe, which carries the program's resources)
// the shown window also holds what the launcher's first screen must: see
// LauncherContent.
//
//   PlainBrowser.exe [--two-controls] URL
//   ContentFloor.exe [--two-controls] --content URL

#include <exdisp.h>
#include <oleidl.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "toolkit/com_ptr.h"
#include "toolkit/handle_owner.h"

namespace {

constexpr wchar_t kClassName[] = L"QvPlainBrowserHost";
constexpr int kWidth = 1115;
constexpr int kHeight = 691;

// Client site, in-place site and frame in one object, living on the stack of
// wWinMain for the whole run: its reference count only tells the control's
// use of it.
class Site final : public IOleClientSite, public IOleInPlaceSite, public IOleInPlaceFrame {
 public:
  explicit Site(HWND window) : window_(window) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
      *out = static_cast<IOleClientSite*>(this);
    } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
      *out = static_cast<IOleInPlaceSite*>(this);
    } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
      *out = static_cast<IOleInPlaceFrame*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD /*assign*/, DWORD /*which*/,
                                       IMoniker** moniker) override {
    *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL /*show*/) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow (shared by the in-place site and the frame)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    *window = window_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL /*enter*/) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                             LPRECT position, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO info) override {
    *frame = static_cast<IOleInPlaceFrame*>(this);
    AddRef();
    *doc = nullptr;
    GetClientRect(window_, position);
    GetClientRect(window_, clip);
    info->fMDIApp = FALSE;
    info->hwndFrame = window_;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE /*extent*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL /*undoable*/) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT /*position*/) override { return S_OK; }

  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT /*border*/) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS /*widths*/) override {
    return INPLACE_E_NOTOOLSPACE;
  }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS /*widths*/) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* /*object*/,
                                            LPCOLESTR /*name*/) override {
    return S_OK;
  }

  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU /*shared*/,
                                        LPOLEMENUGROUPWIDTHS /*widths*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU /*shared*/, HOLEMENU /*descriptor*/,
                                    HWND /*object*/) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU /*shared*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR /*text*/) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL /*enable*/) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG /*message*/, WORD /*id*/) override {
    return S_FALSE;
  }

 private:
  HWND window_;
  ULONG references_ = 1;
};

// What the launcher's first screen holds that a browser host does not, and
// none of its code: its background picture at the picture's size, as a
// 32-bit bitmap, drawn on every paint; its eight windowed controls (the
// browser's panel, five button panels, an edit box and a button with its
// Chinese caption); and its label's text. The picture is filled, not
// decoded: this floor pays for holding and drawing it, never for reading it.
class LauncherContent {
 public:
  LauncherContent(HINSTANCE instance, HWND window) {
    const HRSRC found = FindResourceW(instance, L"LAUNCHER_BG", MAKEINTRESOURCEW(10));  // RCDATA
    const auto* png = found != nullptr
                          ? static_cast<const uint8_t*>(LockResource(LoadResource(instance, found)))
                          : nullptr;
    // The picture's size, from the PNG header's first chunk.
    if (png == nullptr || SizeofResource(instance, found) < 24) return;
    const auto bigEndian = [png](int at) {
      return static_cast<LONG>((uint32_t{png[at]} << 24) | (uint32_t{png[at + 1]} << 16) |
                               (uint32_t{png[at + 2]} << 8) | uint32_t{png[at + 3]});
    };
    width_ = bigEndian(16);
    height_ = bigEndian(20);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    background_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!background_ || bits == nullptr) return;
    auto* pixels = static_cast<uint32_t*>(bits);
    for (LONG i = 0; i < width_ * height_; ++i) pixels[i] = 0xFF000000U | (i * 2654435761U >> 8);
    font_.Reset(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                            L"Tahoma"));
    struct Child {
      const wchar_t* className;
      const wchar_t* text;
      int left;
      int top;
      int width;
      int height;
    };
    const Child children[] = {
        {L"STATIC", L"", 370, 195, 675, 360},
        {L"STATIC", L"", 1050, 60, 36, 36},
        {L"STATIC", L"", 370, 104, 130, 60},
        {L"STATIC", L"", 500, 104, 130, 60},
        {L"STATIC", L"", 785, 104, 130, 60},
        {L"STATIC", L"", 915, 104, 130, 60},
        {L"EDIT", L"http://127.0.0.1/login.html", 120, 584, 366, 21},
        {L"BUTTON", L"\u6d4b\u8bd5\u8d70\u8d77", 492, 582, 75, 25},
    };
    for (const Child& child : children) {
      const HWND control = CreateWindowExW(
          0, child.className, child.text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, child.left,
          child.top, child.width, child.height, window, nullptr, instance, nullptr);
      if (control == nullptr) {
        background_.Reset();
        return;
      }
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    }
  }

  // False when the executable carries no background picture or a window
  // could not be made.
  bool Ok() const { return static_cast<bool>(background_); }

  void Paint(HDC target) const {
    const tk::MemoryDc source(CreateCompatibleDC(target));
    const HGDIOBJ previous = SelectObject(source.Get(), background_.Get());
    BitBlt(target, 0, 0, width_, height_, source.Get(), 0, 0, SRCCOPY);
    SelectObject(source.Get(), previous);
    const HGDIOBJ previousFont = SelectObject(target, font_.Get());
    SetBkMode(target, TRANSPARENT);
    constexpr std::wstring_view kLabel = L"version 1.0.4.9";
    TextOutW(target, 971, 582, kLabel.data(), static_cast<int>(kLabel.size()));
    SelectObject(target, previousFont);
  }

 private:
  tk::GdiObject<HBITMAP> background_;
  tk::GdiObject<HFONT> font_;
  LONG width_ = 0;
  LONG height_ = 0;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  const auto* content =
      reinterpret_cast<const LauncherContent*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_PAINT && content != nullptr) {
    PAINTSTRUCT paint;
    const HDC target = BeginPaint(window, &paint);
    content->Paint(target);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// OleInitialize .. OleUninitialize.
class OleScope {
 public:
  OleScope() : ok_(SUCCEEDED(OleInitialize(nullptr))) {}
  ~OleScope() {
    if (ok_) OleUninitialize();
  }
  OleScope(const OleScope&) = delete;
  OleScope& operator=(const OleScope&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_;
};

// A BSTR owned for one call.
class Bstr {
 public:
  explicit Bstr(const std::wstring& text)
      : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(text_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR Get() const { return text_; }

 private:
  BSTR text_;
};

// One control in place in a window, navigating; undone in reverse.
class HostedControl {
 public:
  explicit HostedControl(HWND window) : site_(window), window_(window) {}
  ~HostedControl() {
    browser_.Reset();
    if (control_) {
      control_->Close(OLECLOSE_NOSAVE);
      control_->SetClientSite(nullptr);
    }
  }
  HostedControl(const HostedControl&) = delete;
  HostedControl& operator=(const HostedControl&) = delete;

  // 0, or the step that failed.
  int Start(const std::wstring& url) {
    if (FAILED(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(control_.Put())))) {
      return 5;
    }
    if (FAILED(control_->SetClientSite(static_cast<IOleClientSite*>(&site_)))) return 6;
    OleSetContainedObject(control_.Get(), TRUE);
    RECT area{};
    GetClientRect(window_, &area);
    if (FAILED(control_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                                static_cast<IOleClientSite*>(&site_), 0, window_, &area))) {
      return 7;
    }
    if (FAILED(
            control_->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(browser_.Put())))) {
      return 8;
    }
    return Navigate(url);
  }

  // 0, or 9 when the control refused the address.
  int Navigate(const std::wstring& url) {
    const Bstr address(url);
    VARIANT empty;
    VariantInit(&empty);
    return FAILED(browser_->Navigate(address.Get(), &empty, &empty, &empty, &empty)) ? 9 : 0;
  }

 private:
  Site site_;
  HWND window_;
  tk::ComPtr<IOleObject> control_;
  tk::ComPtr<IWebBrowser2> browser_;
};

int Run(HINSTANCE instance, const std::wstring& url, bool twoControls, bool withContent) {
  OleScope ole;
  if (!ole.Ok()) return 2;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0) return 3;
  const auto makeWindow = [&] {
    return CreateWindowExW(0, kClassName, L"Plain browser", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, nullptr, nullptr,
                           instance, nullptr);
  };
  const HWND window = makeWindow();
  if (window == nullptr) return 4;
  std::unique_ptr<LauncherContent> content;
  if (withContent) {
    content = std::make_unique<LauncherContent>(instance, window);
    if (!content->Ok()) return 10;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(content.get()));
  }
  ShowWindow(window, SW_SHOWNORMAL);
  HostedControl shown(window);
  // The launcher's control goes to about:blank before its login page.
  if (int failed = shown.Start(withContent ? L"about:blank" : url)) return failed;
  if (withContent) {
    if (int failed = shown.Navigate(url)) return failed;
  }

  // Never shown; closing the shown window ends the run.
  const HWND hiddenWindow = twoControls ? makeWindow() : nullptr;
  if (twoControls && hiddenWindow == nullptr) return 4;
  HostedControl hidden(hiddenWindow);
  if (twoControls) {
    if (int failed = hidden.Start(L"about:blank")) return failed;
  }

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR commandLine, int /*show*/) {
  constexpr std::wstring_view kTwoControls = L"--two-controls ";
  constexpr std::wstring_view kContent = L"--content ";
  std::wstring_view arguments(commandLine);
  const bool twoControls = arguments.starts_with(kTwoControls);
  if (twoControls) arguments.remove_prefix(kTwoControls.size());
  const bool withContent = arguments.starts_with(kContent);
  if (withContent) arguments.remove_prefix(kContent.size());
  return Run(instance, std::wstring(arguments), twoControls, withContent);
}
