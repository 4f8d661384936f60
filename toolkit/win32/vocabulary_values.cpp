// The vocabulary's numbers are the system's own: a typo in either stops the
// build here rather than misrouting a message at run time.
#include <windows.h>

#include <type_traits>

#include "toolkit/graphics.h"
#include "toolkit/vocabulary.h"

// Window message numbers the toolkit names, checked against the Windows headers.
static_assert(tk::kWmPaint == WM_PAINT);
static_assert(tk::kWmClose == WM_CLOSE);
static_assert(tk::kWmContextMenu == WM_CONTEXTMENU);
static_assert(tk::kWmNcHitTest == WM_NCHITTEST);
static_assert(tk::kWmNcRButtonDown == WM_NCRBUTTONDOWN);
static_assert(tk::kWmNcRButtonDblClk == WM_NCRBUTTONDBLCLK);
static_assert(tk::kWmKeyDown == WM_KEYDOWN);
static_assert(tk::kWmKeyUp == WM_KEYUP);
static_assert(tk::kWmSysCommand == WM_SYSCOMMAND);
static_assert(tk::kWmRButtonDown == WM_RBUTTONDOWN);
static_assert(tk::kWmRButtonDblClk == WM_RBUTTONDBLCLK);

// Virtual-key codes; a letter key's code is its uppercase character, so N is checked against 'N'.
static_assert(tk::kVkBack == VK_BACK);
static_assert(tk::kVkReturn == VK_RETURN);
static_assert(tk::kVkControl == VK_CONTROL);
static_assert(tk::kVkLeft == VK_LEFT);
static_assert(tk::kVkRight == VK_RIGHT);
static_assert(tk::kVkN == 'N');
static_assert(tk::kVkF5 == VK_F5);
static_assert(tk::kVkF9 == VK_F9);

// Hit-test codes, the answers to WM_NCHITTEST that make a point of a window act as client, caption
// or border.
static_assert(tk::kHtClient == HTCLIENT);
static_assert(tk::kHtCaption == HTCAPTION);
static_assert(tk::kHtLeft == HTLEFT);
static_assert(tk::kHtRight == HTRIGHT);
static_assert(tk::kHtTop == HTTOP);
static_assert(tk::kHtTopLeft == HTTOPLEFT);
static_assert(tk::kHtTopRight == HTTOPRIGHT);
static_assert(tk::kHtBottom == HTBOTTOM);
static_assert(tk::kHtBottomLeft == HTBOTTOMLEFT);
static_assert(tk::kHtBottomRight == HTBOTTOMRIGHT);

// The system command that starts moving a window.
static_assert(tk::kScMove == SC_MOVE);

// The message record carries MSG's fields without loss.
static_assert(sizeof(tk::TWindowRef) == sizeof(HWND));
// Each field of the message record is as wide as its MSG counterpart, so values pass between them
// without truncation.
static_assert(sizeof(decltype(tk::TMsg::message)) == sizeof(UINT));
static_assert(sizeof(decltype(tk::TMsg::wParam)) == sizeof(WPARAM));
static_assert(sizeof(decltype(tk::TMsg::lParam)) == sizeof(LPARAM));
// Signedness must match too, or a value would be widened or compared differently after conversion.
static_assert(std::is_unsigned_v<decltype(tk::TMsg::wParam)> == std::is_unsigned_v<WPARAM>);
static_assert(std::is_signed_v<decltype(tk::TMsg::lParam)> == std::is_signed_v<LPARAM>);
static_assert(sizeof(decltype(tk::TMsg::time)) == sizeof(DWORD));
static_assert(sizeof(decltype(tk::TPoint::x)) == sizeof(LONG));

// Each toolkit system colour must equal tk::SystemColor of the Windows colour index, and
// SystemColor must work in a constant expression for these checks to compile.
static_assert(tk::clActiveCaption == tk::SystemColor(COLOR_ACTIVECAPTION));
static_assert(tk::clWindow == tk::SystemColor(COLOR_WINDOW));
static_assert(tk::clWindowText == tk::SystemColor(COLOR_WINDOWTEXT));
static_assert(tk::clBtnFace == tk::SystemColor(COLOR_BTNFACE));
static_assert(tk::clBtnText == tk::SystemColor(COLOR_BTNTEXT));
static_assert(tk::clInfoText == tk::SystemColor(COLOR_INFOTEXT));
static_assert(tk::clInfoBk == tk::SystemColor(COLOR_INFOBK));
