// The standard controls on Windows: the system's own EDIT, BUTTON and
// LISTBOX classes, and GDI text for panels and labels.
#include "toolkit/dc_owners.h"
#include "toolkit/exception.h"
#include "toolkit/std_controls.h"

namespace tk {

void TPanel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"TkPanel";
}

// The base paints first and the caption is drawn over it, centred on one line in the client area.
// The transparent background mode keeps what was painted behind the letters.
void TPanel::PaintWindow(NativeSurface dc) {
  TWinControl::PaintWindow(dc);
  if (ShowCaption && !Caption().empty()) {
    RECT client;
    GetClientRect(Handle(), &client);
    SetBkMode(dc, TRANSPARENT);
    SelectedObject font(dc, Font().Handle());
    SetTextColor(dc, ColorToRGB(Font().Color));
    DrawTextW(dc, Caption().c_str(), -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TLabel::AdjustSize() {
  // A fixed-size label keeps its bounds. So does a word-wrapped one, since a one-line extent would
  // be the wrong size for it.
  if (!AutoSize || WordWrap) return;
  // Text measures the same on any display context of the screen, so this
  // works before the parent has a window too.
  TWindowCanvas canvas(nullptr);
  canvas.SetFont(Font());
  const TPoint size = canvas.TextExtent(Caption());
  // SetBounds is called only when the measured size differs, and the position is kept.
  if (size.x != Width() || size.y != Height()) SetBounds(Left(), Top(), size.x, size.y);
}

void TLabel::Paint() {
  HDC dc = Canvas().Handle();
  RECT r{0, 0, Width(), Height()};
  // A transparent label leaves whatever lies under it and draws only the text.
  if (!Transparent) {
    Canvas().SetBrushColor(Color());
    Canvas().FillRect(r);
  }
  SetBkMode(dc, TRANSPARENT);
  SelectedObject font(dc, Font().Handle());
  SetTextColor(dc, ColorToRGB(Font().Color));
  // DT_NOPREFIX shows an ampersand as itself; without it DrawText would hide the ampersand and
  // underline the letter after it.
  UINT format = WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  DrawTextW(dc, Caption().c_str(), -1, &r, format | DT_NOPREFIX);
}

void TEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"EDIT";
  params.SystemClass = true;
  params.Style |= WS_TABSTOP | ES_AUTOHSCROLL;
  params.Style &= ~static_cast<DWORD>(WS_CLIPCHILDREN);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::CreateWnd() {
  TWinControl::CreateWnd();
  // No length limit: the system's default would stop at 30000 characters.
  SendMessageW(Handle(), EM_LIMITTEXT, 0, 0);
}

// Before the window exists the text lives in Caption; once it exists, the window's text is read.
// The buffer has room for the terminator and is cut to the count actually copied, which can be
// less than the reported length.
std::wstring TEdit::Text() const {
  if (!HandleAllocated()) return Caption();
  HWND hwnd = ExistingHandle();
  int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  int got = GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<size_t>(got));
  return text;
}

void TEdit::CommandNotification(WORD code) {
  if (code == EN_CHANGE) OnChange(this);
}

void TButton::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"BUTTON";
  params.SystemClass = true;
  params.Style |= WS_TABSTOP | BS_PUSHBUTTON;
  params.Style &= ~static_cast<DWORD>(WS_CLIPCHILDREN);
}

void TButton::CommandNotification(WORD code) {
  if (code == BN_CLICKED) Click();
}

void TCheckBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"BUTTON";
  params.SystemClass = true;
  params.Style |= WS_TABSTOP | BS_AUTOCHECKBOX;
  params.Style &= ~static_cast<DWORD>(WS_CLIPCHILDREN);
}

void TCheckBox::CreateWnd() {
  TWinControl::CreateWnd();
  // The check state set before the window existed is passed to it now.
  SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Once the window exists it holds the truth, because an auto check box toggles itself on a click
// without going through SetChecked. Any state other than checked reads as false.
bool TCheckBox::Checked() const {
  if (!HandleAllocated()) return checked_;
  return SendMessageW(ExistingHandle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
  // Kept even with a window, so that a window created again starts with it.
  checked_ = checked;
  if (HandleAllocated()) {
    SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void TListBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"LISTBOX";
  params.SystemClass = true;
  params.Style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
  params.Style &= ~static_cast<DWORD>(WS_CLIPCHILDREN);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // LBS_NOINTEGRALHEIGHT lets the list box keep the exact height it is given, and every item takes
  // the ItemHeight set here.
  SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, ItemHeight);
}

void TListBox::AddItem(const std::wstring& text) {
  LRESULT index = SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // LB_ADDSTRING answers LB_ERR or LB_ERRSPACE when the item cannot be added; any other value is
  // the new item's index.
  if (index == LB_ERR || index == LB_ERRSPACE) throw EOutOfResources(L"Cannot add a list item");
}

int TListBox::Count() {
  return static_cast<int>(SendMessageW(Handle(), LB_GETCOUNT, 0, 0));
}

// An LB_ERR length means the index is out of range. The buffer takes the terminator LB_GETTEXT
// writes and is then cut back to the length.
std::wstring TListBox::Item(int index) {
  LRESULT length = SendMessageW(Handle(), LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) throw Exception(L"List index out of bounds");
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(Handle(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace tk
