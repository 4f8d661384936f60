// Keys aimed at the game page, through the application's real loop: the
// browser's in-place object is asked to translate a key only in the call that
// fetches it, so no accelerator of the control acts on a key the page already
// has, and F5 loads the page once.

#include <windows.h>

#include <oleidl.h>

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "browser/testing/scripted_browser.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"

namespace {

using game::test_support::GameStandIn;
using game::test_support::PostKeyDown;

// The control's in-place object as far as the filter sees it: it counts the
// keys it is asked to translate, and reloads its page on F5 as the control's
// own accelerator does. The game window keeps its reference to the end of the
// run, so this is never freed.
class CountingInPlaceObject final : public IDispatch, public IOleInPlaceActiveObject {
 public:
  explicit CountingInPlaceObject(browser::ScriptedBrowser& browser) : browser_(browser) {}

  int Translated() const { return translated_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
    } else if (iid == IID_IOleInPlaceActiveObject || iid == IID_IOleWindow) {
      *out = static_cast<IOleInPlaceActiveObject*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = browser_.WindowHandle();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg) override {
    ++translated_;
    if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
      browser_.Navigate(browser_.LocationURL());
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

 private:
  browser::ScriptedBrowser& browser_;
  ULONG references_ = 0;
  int translated_ = 0;
};

TEST(GamePageKeys, OnlyTheFetchingKeyIsTranslatedAndF5LoadsThePageOnce) {
  browser::ScriptedBrowser& game = GameStandIn();
  game.SetLocationURL(L"http://game.example/play");
  auto* inPlace = new CountingInPlaceObject(game);
  game.SetApplicationObject(inPlace);
  HWND page = Form2->WebBrowser1->BrowserWindow();

  // The first key aimed at the page fetches the object and is translated.
  PostKeyDown(page, 'A');
  EXPECT_EQ(inPlace->Translated(), 1);

  // F5 loads the page once: the window's reload, not the control's as well.
  const size_t loads = game.Navigations().size();
  PostKeyDown(page, VK_F5);
  EXPECT_EQ(game.Navigations().size(), loads + 1);

  // Later keys reach the page through the dialog handling alone.
  PostKeyDown(page, 'C');
  PostKeyDown(page, VK_TAB);
  EXPECT_EQ(inPlace->Translated(), 1);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

}  // namespace
