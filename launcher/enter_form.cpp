/*
 * Drives the launcher window from the build's channel row. The constructor binds the layout's
 * controls and handlers by name and sets ChannelId to kBuildChannelId, and FormCreate loads that
 * row's login page. Each before-navigate and navigate-complete event is tested by MatchLaunchUrl
 * under the row's rule. On a match, HandOff runs the steps that LaunchSteps lists for that event
 * and rule: it shows the game window and, only before navigation, hands it the game URL. Link
 * buttons run the row's script, the close handlers share CloseLauncher, and the message filter and
 * hit test answer from launcher_window_rules.
 */
#include "launcher/enter_form.h"

#include "browser/narrow_text.h"
#include "browser/url_parsing.h"
#include "controls/MyImage.h"
#include "game/game_form.h"
#include "launcher/channel_id.h"
#include "launcher/channel_links.h"
#include "launcher/launcher_window_rules.h"
#include "toolkit/application.h"
#include "toolkit/system_state.h"
#include "toolkit/vocabulary.h"

TForm1* Form1 = nullptr;
// Starts at 0, the test row, until the constructor sets it to kBuildChannelId. Every row lookup in
// this file reads it.
int32_t ChannelId = 0;

namespace {

// WebBrowser1DocumentComplete runs this after every completed document, so each page the launcher
// shows gets this body background.
constexpr wchar_t kPageBackgroundScript[] = L"document.body.style.backgroundColor='#0e0905';";

// Where the browser waits, out of sight, until its first document completes.
constexpr int kParkedLeft = -1000;
// The browser's left edge in the designed layout. WebBrowser1DocumentComplete restores it, which
// undoes the parking at kParkedLeft that FormCreate may have done.
constexpr int kDesignedLeft = -3;

}  // namespace

// The binder collects class names, fields and handlers by name and is handed to LoadLayout, so
// every registration has to come before that call.
TForm1::TForm1(tk::TComponent* owner) : tk::TForm(owner) {
  tk::LayoutBinder binder;
  binder.Class<browser::TWebBrowser>(L"TWebBrowser")
      .Class<controls::TGraphicControl1>(L"TGraphicControl1")
      .Field(L"Image1", Image1)
      .Field(L"WebBrowser1", WebBrowser1)
      .Field(L"Panel1", Panel1)
      .Field(L"Panel_CloseBtn", Panel_CloseBtn)
      .Field(L"GraphicControl11", GraphicControl11)
      .Field(L"GraphicControl12", GraphicControl12)
      .Field(L"Btn_YXGW_Panel", Btn_YXGW_Panel)
      .Field(L"Btn_KSCZ_Panel", Btn_KSCZ_Panel)
      .Field(L"GraphicControl13", GraphicControl13)
      .Field(L"Panel2", Panel2)
      .Field(L"GraphicControl14", GraphicControl14)
      .Field(L"Panel3", Panel3)
      .Field(L"GraphicControl15", GraphicControl15)
      .Field(L"Edit1", Edit1)
      .Field(L"Button1", Button1)
      .Field(L"Label1", Label1)
      .Handler<&TForm1::FormCreate>(L"FormCreate", this)
      .Handler<&TForm1::WebBrowser1BeforeNavigate2>(L"WebBrowser1BeforeNavigate2", this)
      .Handler<&TForm1::WebBrowser1NavigateComplete2>(L"WebBrowser1NavigateComplete2", this)
      .Handler<&TForm1::WebBrowser1DocumentComplete>(L"WebBrowser1DocumentComplete", this)
      .Handler<&TForm1::GraphicControl11Click>(L"GraphicControl11Click", this)
      .Handler<&TForm1::GraphicControl1Click>(L"GraphicControl1Click", this)
      .Handler<&TForm1::GraphicControl13Click>(L"GraphicControl13Click", this)
      .Handler<&TForm1::GraphicControl14Click>(L"GraphicControl14Click", this)
      .Handler<&TForm1::GraphicControl15Click>(L"GraphicControl15Click", this)
      .Handler<&TForm1::Button1Click>(L"Button1Click", this)
      .Handler<&TForm1::Image1Click>(L"Image1Click", this)
      .Handler<&TForm1::SpeedButton1Click>(L"SpeedButton1Click", this)
      .Handler<&TForm1::BitBtn1Click>(L"BitBtn1Click", this);
  LoadLayout(L"TFORM1", binder);
  ChannelId = kBuildChannelId;
}

// The filter is installed, a blank page is started and the test controls are hidden before the row
// lookup. A channel without a row therefore keeps a blank page with no test controls.
void TForm1::FormCreate(tk::TObject* /*sender*/) {
  tk::Application->OnMessage = tk::TMessageEvent::Bind<&TForm1::AEMessage>(this);
  WebBrowser1->Navigate(L"about:blank");
  Edit1->Hide();
  Button1->Hide();
  const launcher::ChannelRow* row = launcher::FindChannelRow(ChannelId);
  if (row == nullptr) return;
  // This login page replaces the about:blank navigation started above.
  WebBrowser1->Navigate(std::wstring(row->LoginUrl));
  if (row->TestControls) {
    Edit1->Show();
    Button1->Show();
  }
  // The browser stays off-screen until WebBrowser1DocumentComplete moves it back to kDesignedLeft.
  if (row->HideBrowserUntilLoaded) WebBrowser1->SetLeft(kParkedLeft);
}

void TForm1::WebBrowser1BeforeNavigate2(tk::TObject* /*sender*/, browser::FrameRef /*pDisp*/,
                                        browser::NavValue& URL, browser::NavValue& Flags,
                                        browser::NavValue& TargetFrameName,
                                        browser::NavValue& PostData, browser::NavValue& Headers,
                                        bool& /*Cancel*/) {
  // Only the lsNavigateGame step uses these arguments, which it passes to the game window. Cancel
  // is never set: the launcher's own navigation is ended by the about:blank and stop steps
  // instead.
  browser::NavigationArgs args{std::move(Flags), std::move(TargetFrameName), std::move(PostData),
                               std::move(Headers)};
  HandOff(launcher::leBeforeNavigate, launcher::RuleForChannel(ChannelId), URL, args);
}

void TForm1::WebBrowser1NavigateComplete2(tk::TObject* /*sender*/, browser::FrameRef /*pDisp*/,
                                          browser::NavValue& URL) {
  // Completion carries no navigation arguments. LaunchSteps never lists lsNavigateGame for this
  // event, so the empty args are never passed on.
  browser::NavigationArgs none;
  HandOff(launcher::leNavigateComplete, launcher::RuleForChannel(ChannelId), URL, none);
}

void TForm1::HandOff(launcher::LaunchEvent event, launcher::LaunchRule rule, browser::NavValue& URL,
                     browser::NavigationArgs& args) {
  launcher::LaunchMatch match =
      launcher::MatchLaunchUrl(rule, browser::ToNarrow(URL.ToText()), browser::EngineUrlParsing());
  if (!match.matched) return;
  // A game window whose creation failed cannot take the game; this page keeps
  // loading inside the start-up error's box.
  if (Form2 == nullptr) return;
  // Steps run in the listed order. For a before-navigate match under lrLoadGameLink, that order is
  // blank navigation, stop, hide launcher, show game, then NavigateGame.
  for (launcher::LaunchStep step : launcher::LaunchSteps(event, rule)) {
    switch (step) {
      case launcher::lsNavigateBlank:
        WebBrowser1->Navigate(L"about:blank");
        break;
      case launcher::lsStop:
        WebBrowser1->Stop();
        break;
      case launcher::lsShowGame:
        Form2->Show();
        break;
      case launcher::lsHideLauncher:
        Hide();
        break;
      case launcher::lsNavigateGame:
        // URL refers to the event's own argument, so the widened game URL is written back into it
        // as well as handed to the game window.
        URL = browser::NavValue(browser::FromNarrow(match.gameUrl));
        Form2->NavigateGame(URL, args);
        break;
    }
  }
}

// Recolours the page, hides its scrollbars and brings a parked browser back into view. A browser
// that was never parked is set to the same left edge.
void TForm1::WebBrowser1DocumentComplete(tk::TObject* /*sender*/, browser::FrameRef /*pDisp*/,
                                         browser::NavValue& /*URL*/) {
  RunScript(kPageBackgroundScript);
  WebBrowser1->HidePageScrollbars();
  WebBrowser1->SetLeft(kDesignedLeft);
}

void TForm1::RunScript(const std::wstring& script) {
  WebBrowser1->RunScript(script);
}

// A row without that link, row 0 or a channel with no row yields no script, so the click does
// nothing.
void TForm1::OpenChannelLink(launcher::LinkKind kind) {
  std::optional<std::wstring> script = launcher::ChannelLinkScript(ChannelId, kind);
  if (script) RunScript(*script);
}

void TForm1::GraphicControl1Click(tk::TObject* /*sender*/) {
  OpenChannelLink(launcher::lkSite);
}
void TForm1::GraphicControl13Click(tk::TObject* /*sender*/) {
  OpenChannelLink(launcher::lkPay);
}
void TForm1::GraphicControl14Click(tk::TObject* /*sender*/) {
  OpenChannelLink(launcher::lkService);
}
void TForm1::GraphicControl15Click(tk::TObject* /*sender*/) {
  OpenChannelLink(launcher::lkForum);
}

void TForm1::CloseLauncher() {
  Close();
  tk::Application->Destroying();
}

void TForm1::GraphicControl11Click(tk::TObject* /*sender*/) {
  CloseLauncher();
}
void TForm1::SpeedButton1Click(tk::TObject* /*sender*/) {
  CloseLauncher();
}
void TForm1::BitBtn1Click(tk::TObject* /*sender*/) {
  CloseLauncher();
}

// Test-mode control: it navigates to whatever was typed into Edit1. FormCreate shows Edit1 only
// for a row with TestControls.
void TForm1::Button1Click(tk::TObject* /*sender*/) {
  WebBrowser1->Navigate(Edit1->Text());
}

void TForm1::Image1Click(tk::TObject* /*sender*/) {}

// ctrlDown is true only for key-down messages, so the Ctrl+N test cannot match anything else.
// Handled is only ever set to true here, so an earlier true stays in place.
void TForm1::AEMessage(tk::TMsg& Msg, bool& Handled) {
  bool ctrlDown = Msg.message == tk::kWmKeyDown && tk::ControlKeyDown();
  bool insideBrowser = WebBrowser1->ContainsWindow(Msg.hwnd);
  if (launcher::LauncherFilterSetsHandled(Msg.message, Msg.wParam, Msg.lParam, ctrlDown,
                                          insideBrowser)) {
    Handled = true;
  }
}

void TForm1::WndProc(tk::TMessage& message) {
  if (message.Msg == tk::kWmNcHitTest) {
    // The cast keeps the low 32 bits of LParam, which is where the point is read from.
    const tk::TPoint point = tk::PointFromLParam(static_cast<uint32_t>(message.LParam));
    const tk::TRect r = WindowBounds();
    std::optional<launcher::LauncherHit> hit =
        launcher::LauncherHitTest(point.x, point.y, r.left, r.top, r.Width(), r.Height());
    // A hit answers the non-client hit test directly. Any message other than the hit test, or a
    // point that LauncherHitTest leaves unanswered, goes to the toolkit's own handling.
    if (hit) {
      message.Result = *hit;
      return;
    }
  }
  tk::TForm::WndProc(message);
}
