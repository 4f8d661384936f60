/*
 * Implements the container side the WebBrowser control needs for in-place activation. OleSite is
 * the control's client site and in-place site for one child window, and owns an OleFrame for that
 * window's top-level ancestor. During activation the control calls GetWindowContext and gets back
 * that frame, the site's bounds as both position and clip, and no accelerators. Most other calls
 * either succeed without acting or refuse with E_NOTIMPL, E_NOINTERFACE or INPLACE_E_NOTOOLSPACE.
 * Both classes use atomic reference counts that start at 1 and delete themselves at zero.
 */
#include "browser/ole_site.h"

#include <new>

#include "browser/com_interfaces.h"

namespace browser {

// ---- OleFrame ----

tk::ComPtr<OleFrame> OleFrame::Create(HWND window) {
  // The count starts at 1, and the returned pointer takes over that reference.
  return tk::ComPtr<OleFrame>::Attach(new OleFrame(window));
}

HRESULT OleFrame::QueryInterface(REFIID iid, void** out) noexcept {
  // IOleInPlaceFrame derives from IOleInPlaceUIWindow and IOleWindow, so one pointer serves all
  // four IIDs and IUnknown stays the same object.
  IUnknown* const frame = static_cast<IOleInPlaceFrame*>(this);
  const ComInterface table[] = {{&__uuidof(IUnknown), frame},
                                {&__uuidof(IOleWindow), frame},
                                {&__uuidof(IOleInPlaceUIWindow), frame},
                                {&__uuidof(IOleInPlaceFrame), frame}};
  return QueryInterfaceFrom(table, iid, out);
}

ULONG OleFrame::AddRef() noexcept {
  return ++refs_;
}

ULONG OleFrame::Release() noexcept {
  const ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT OleFrame::GetWindow(HWND* window) noexcept {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return S_OK;
}

HRESULT OleFrame::ContextSensitiveHelp(BOOL) noexcept {
  return E_NOTIMPL;
}

// No toolbars: the control gets no border space.
HRESULT OleFrame::GetBorder(LPRECT) noexcept {
  return INPLACE_E_NOTOOLSPACE;
}
HRESULT OleFrame::RequestBorderSpace(LPCBORDERWIDTHS) noexcept {
  return INPLACE_E_NOTOOLSPACE;
}
HRESULT OleFrame::SetBorderSpace(LPCBORDERWIDTHS widths) noexcept {
  // A null widths means the control asks for no space, which is accepted.
  return widths == nullptr ? S_OK : INPLACE_E_NOTOOLSPACE;
}

// Keyboard handling asks the control itself for its active object, so the
// frame keeps no reference to it.
HRESULT OleFrame::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) noexcept {
  return S_OK;
}

// No shared menus.
HRESULT OleFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) noexcept {
  return E_NOTIMPL;
}
HRESULT OleFrame::SetMenu(HMENU, HOLEMENU, HWND) noexcept {
  // Accepted without action, since no menus are merged.
  return S_OK;
}
HRESULT OleFrame::RemoveMenus(HMENU) noexcept {
  return E_NOTIMPL;
}

HRESULT OleFrame::SetStatusText(LPCOLESTR) noexcept {
  // Status text is ignored but accepted.
  return S_OK;
}
HRESULT OleFrame::EnableModeless(BOOL) noexcept {
  return S_OK;
}
HRESULT OleFrame::TranslateAccelerator(LPMSG, WORD) noexcept {
  // S_FALSE means the key was not an accelerator of the frame, so normal processing continues.
  return S_FALSE;
}

// ---- OleSite ----

tk::ComPtr<OleSite> OleSite::Create(HWND window, const RECT& bounds) {
  // The root ancestor becomes the frame; if there is none, the site's own window is used.
  HWND frameWindow = GetAncestor(window, GA_ROOT);
  if (frameWindow == nullptr) frameWindow = window;
  // The site holds the frame through frame_ for its whole life.
  return tk::ComPtr<OleSite>::Attach(new OleSite(window, bounds, OleFrame::Create(frameWindow)));
}

HRESULT OleSite::QueryInterface(REFIID iid, void** out) noexcept {
  // The two bases give different pointers; IUnknown always maps to the client-site one, so
  // identity comparisons agree.
  IUnknown* const client = static_cast<IOleClientSite*>(this);
  IUnknown* const inPlace = static_cast<IOleInPlaceSite*>(this);
  const ComInterface table[] = {{&__uuidof(IUnknown), client},
                                {&__uuidof(IOleClientSite), client},
                                {&__uuidof(IOleWindow), inPlace},
                                {&__uuidof(IOleInPlaceSite), inPlace}};
  return QueryInterfaceFrom(table, iid, out);
}

ULONG OleSite::AddRef() noexcept {
  return ++refs_;
}

ULONG OleSite::Release() noexcept {
  const ULONG left = --refs_;
  // Deleting the site also releases frame_, which frees the frame unless the control still holds
  // it.
  if (left == 0) delete this;
  return left;
}

HRESULT OleSite::SaveObject() noexcept {
  return E_NOTIMPL;
}

HRESULT OleSite::GetMoniker(DWORD, DWORD, IMoniker** moniker) noexcept {
  if (moniker != nullptr) *moniker = nullptr;
  return E_NOTIMPL;
}

// There is no container; the out-pointer is nulled so the caller never sees a stale value.
HRESULT OleSite::GetContainer(IOleContainer** container) noexcept {
  if (container == nullptr) return E_POINTER;
  *container = nullptr;
  return E_NOINTERFACE;
}

HRESULT OleSite::ShowObject() noexcept {
  return S_OK;
}
HRESULT OleSite::OnShowWindow(BOOL) noexcept {
  return S_OK;
}
HRESULT OleSite::RequestNewObjectLayout() noexcept {
  return E_NOTIMPL;
}

HRESULT OleSite::GetWindow(HWND* window) noexcept {
  if (window == nullptr) return E_POINTER;
  *window = window_;
  return S_OK;
}

HRESULT OleSite::ContextSensitiveHelp(BOOL) noexcept {
  return E_NOTIMPL;
}
// The control may always activate in place.
HRESULT OleSite::CanInPlaceActivate() noexcept {
  return S_OK;
}
HRESULT OleSite::OnInPlaceActivate() noexcept {
  return S_OK;
}
HRESULT OleSite::OnUIActivate() noexcept {
  return S_OK;
}

HRESULT OleSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                  LPRECT position, LPRECT clip,
                                  LPOLEINPLACEFRAMEINFO info) noexcept {
  // Every out-parameter is required; the returned frame carries an extra reference, which the
  // caller must release.
  if (frame == nullptr || doc == nullptr || position == nullptr || clip == nullptr ||
      info == nullptr) {
    return E_POINTER;
  }
  *frame = frame_.Get();
  (*frame)->AddRef();
  *doc = nullptr;  // the frame is the document window too
  *position = bounds_;
  *clip = bounds_;
  // The caller has set info->cb.
  info->fMDIApp = FALSE;
  // The frame window reported is the root window chosen in Create.
  frame_->GetWindow(&info->hwndFrame);
  // No accelerator table, so the control sees zero entries.
  info->haccel = nullptr;
  info->cAccelEntries = 0;
  return S_OK;
}

HRESULT OleSite::Scroll(SIZE) noexcept {
  // The site does not scroll, so scroll requests are refused.
  return E_NOTIMPL;
}
HRESULT OleSite::OnUIDeactivate(BOOL) noexcept {
  return S_OK;
}
HRESULT OleSite::OnInPlaceDeactivate() noexcept {
  return S_OK;
}
HRESULT OleSite::DiscardUndoState() noexcept {
  // No undo state is kept.
  return E_NOTIMPL;
}
HRESULT OleSite::DeactivateAndUndo() noexcept {
  return E_NOTIMPL;
}

// The layout of the window decides where the control goes, not the control.
HRESULT OleSite::OnPosRectChange(LPCRECT) noexcept {
  return S_OK;
}

}  // namespace browser
