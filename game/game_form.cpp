/*
 * The game window: the constructor binds the layout's names to this form's fields and handlers,
 * loads the layout, and puts TitlePanelWndProc in front of Panel1's window procedure. FormCreate
 * installs AEMessage as the application's message filter and sizes the window from the work area.
 * The browser stays hidden until NavigateGame sets FGameStarted and a document then completes.
 * Key-downs go through DecideGameMessage, answered by GameFilterFacts, and AEMessage carries out
 * the decision; frame hit tests go through GameFrameHitTest and size changes through
 * ComputeSizeMode. Every exit path ends in ExitGame, which ends the process.
 */
#include "game/game_form.h"

#include <cstdlib>

#include "cache/clean_cache_form.h"
#include "controls/MyImage.h"
#include "game/frame_hit_test.h"
#include "game/game_filter_rules.h"
#include "game/size_arithmetic.h"
#include "game/title_strip.h"
#include "toolkit/application.h"
#include "toolkit/bitmap.h"
#include "toolkit/graphics.h"
#include "toolkit/system_state.h"

TForm2* Form2 = nullptr;

namespace {

// The browser sits this many pixels outside Panel2 on every side, so a Panel2 of 800 by 600 gives
// a browser at (-3, -3) sized 806 by 606.
constexpr int kBrowserOverhang = 3;
// The popup appears 150 pixels left of and 20 below the screen position of GraphicControl13's
// top-left corner.
constexpr int kMenuOffsetX = -150;
constexpr int kMenuOffsetY = 20;
// The cache dialog's left is the form's right edge less 360, and its top is 50 below the form's
// top.
constexpr int kCacheDialogFromRight = 360;
constexpr int kCacheDialogFromTop = 50;

// What the message filter asks about the message and the window, each asked
// at most once and only when the filter's decision needs it.
class GameFilterFacts : public game::FilterFacts {
 public:
  // Holds references to the form and the message, so it is good only during the AEMessage call
  // that builds it.
  GameFilterFacts(TForm2& form, tk::TMsg& msg) : form_(form), msg_(msg) {}

  bool CtrlDown() override { return tk::ControlKeyDown(); }
  bool TargetInBrowser() override {
    return form_.WebBrowser1 != nullptr && form_.WebBrowser1->ContainsWindow(msg_.hwnd);
  }
  bool BrowserExists() override { return form_.WebBrowser1 != nullptr; }
  // The answer is cached in dialogResult_, so the browser is handed the message at most once,
  // however often the decision asks.
  int PageDialogMessage() override {
    if (!dialogResult_) {
      dialogResult_ = form_.WebBrowser1->PageDialogMessage(msg_);
    }
    return *dialogResult_;
  }
  // DecideGameMessage asks this, and BrowserBusy, only after BrowserExists has answered true.
  bool InPlaceObjectSet() override { return form_.WebBrowser1->KeyTranslatorFetched(); }
  bool BrowserBusy() override { return form_.WebBrowser1->Busy(); }
  bool GameStarted() override { return form_.GameStarted(); }
  bool WindowVisible() override { return form_.Visible(); }

 private:
  TForm2& form_;
  tk::TMsg& msg_;
  std::optional<int> dialogResult_;
};

}  // namespace

TForm2::TForm2(tk::TComponent* owner) : tk::TForm(owner) {
  // Its own taskbar button, and no owner: the launcher is the main window.
  OwnTaskBarButton = true;
  // The binder must be complete before LoadLayout, which fills these fields and connects these
  // handlers by name.
  tk::LayoutBinder binder;
  binder.Class<browser::TWebBrowser>(L"TWebBrowser")
      .Class<controls::TGraphicControl1>(L"TGraphicControl1")
      .Field(L"Panel1", Panel1)
      .Field(L"Panel3", Panel3)
      .Field(L"GraphicControl14", GraphicControl14)
      .Field(L"GraphicControl13", GraphicControl13)
      .Field(L"GraphicControl12", GraphicControl12)
      .Field(L"GraphicControl15", GraphicControl15)
      .Field(L"GraphicControl11", GraphicControl11)
      .Field(L"Panel4", Panel4)
      .Field(L"Image2", Image2)
      .Field(L"Image1", Image1)
      .Field(L"Label1", Label1)
      .Field(L"Panel2", Panel2)
      .Field(L"WebBrowser1", WebBrowser1)
      .Field(L"PopupMenu1", PopupMenu1)
      .Field(L"N1", N1)
      .Field(L"N2", N2)
      .Field(L"N3", N3)
      .Field(L"N4", N4)
      .Field(L"N5", N5)
      .Field(L"TrayIcon1", TrayIcon1)
      .Field(L"PopupMenu2", PopupMenu2)
      .Field(L"N6", N6)
      .Field(L"N7", N7)
      .Handler<&TForm2::FormCreate>(L"FormCreate", this)
      .Handler<&TForm2::FormResize>(L"FormResize", this)
      .Handler<&TForm2::Panel1Enter>(L"Panel1Enter", this)
      .Handler<&TForm2::Panel1MouseDown>(L"Panel1MouseDown", this)
      .Handler<&TForm2::Panel1DblClick>(L"Panel1DblClick", this)
      .Handler<&TForm2::WebBrowser1DownloadComplete>(L"WebBrowser1DownloadComplete", this)
      .Handler<&TForm2::WebBrowser1DocumentComplete>(L"WebBrowser1DocumentComplete", this)
      .Handler<&TForm2::GraphicControl11Click>(L"GraphicControl11Click", this)
      .Handler<&TForm2::GraphicControl12Click>(L"GraphicControl12Click", this)
      .Handler<&TForm2::GraphicControl13Click>(L"GraphicControl13Click", this)
      .Handler<&TForm2::GraphicControl14Click>(L"GraphicControl14Click", this)
      .Handler<&TForm2::GraphicControl15Click>(L"GraphicControl15Click", this)
      .Handler<&TForm2::N1Click>(L"N1Click", this)
      .Handler<&TForm2::N2Click>(L"N2Click", this)
      .Handler<&TForm2::N3Click>(L"N3Click", this)
      .Handler<&TForm2::N4Click>(L"N4Click", this)
      .Handler<&TForm2::N5Click>(L"N5Click", this)
      .Handler<&TForm2::N6Click>(L"N6Click", this)
      .Handler<&TForm2::N7Click>(L"N7Click", this)
      .Handler<&TForm2::TrayIcon1Click>(L"TrayIcon1Click", this);
  LoadLayout(L"TFORM2", binder);
  // Panel1 exists only after LoadLayout; its old procedure is saved first so that
  // TitlePanelWndProc can forward every message to it.
  FOldPanelWndProc = Panel1->WindowProc;
  Panel1->WindowProc = tk::TWndMethod::Bind<&TForm2::TitlePanelWndProc>(this);
  FLastPaintTick = 0;
  FGameStarted = false;
}

void TForm2::FormCreate(tk::TObject* /*sender*/) {
  // From here on every queued message of the application passes through AEMessage.
  tk::Application->OnMessage = tk::TMessageEvent::Bind<&TForm2::AEMessage>(this);
  FMaximized = false;
  // Width and height are each derived from the work area at the normal scale.
  const tk::TRect work = tk::WorkArea();
  FWorkWidth = work.Width();
  FWorkHeight = work.Height();
  FScale = game::kNormalScale;
  SetWidth(game::ScaledSide(FWorkWidth, FScale));
  SetHeight(game::ScaledSide(FWorkHeight, FScale));
  GraphicControl15->Hide();
  // Hidden until WebBrowser1DocumentComplete shows it after a launch.
  WebBrowser1->PutVisible(false);
}

// The browser's top and left are set here; ApplySizeMode later changes only its size.
void TForm2::FitBrowser() {
  WebBrowser1->SetTop(-kBrowserOverhang);
  WebBrowser1->SetLeft(-kBrowserOverhang);
  WebBrowser1->SetHeight(Panel2->Height() + 2 * kBrowserOverhang);
  WebBrowser1->SetWidth(Panel2->Width() + 2 * kBrowserOverhang);
}

void TForm2::FormResize(tk::TObject* /*sender*/) {
  Repaint();
  FitBrowser();
}

void TForm2::WebBrowser1DownloadComplete(tk::TObject* /*sender*/) {
  FitBrowser();
}

void TForm2::Panel1Enter(tk::TObject* /*sender*/) {
  FitBrowser();
}

void TForm2::NavigateGame(const browser::NavValue& URL, const browser::NavigationArgs& args) {
  // Set before navigating, so that the document's completion shows the browser and a system close
  // then exits the process.
  FGameStarted = true;
  WebBrowser1->Navigate(URL.ToText(), args);
}

// Navigates again to the current location.
void TForm2::RefreshPage() {
  WebBrowser1->Navigate(WebBrowser1->LocationURL());
}

void TForm2::WebBrowser1DocumentComplete(tk::TObject* /*sender*/, browser::FrameRef /*pDisp*/,
                                         browser::NavValue& /*URL*/) {
  // Documents that complete before a launch leave the browser hidden and unstyled.
  if (!FGameStarted) return;
  WebBrowser1->PutVisible(true);
  WebBrowser1->HidePageScrollbars();
  SetFocusedControl(WebBrowser1);
  std::optional<std::wstring> title = WebBrowser1->StyleGamePage();
  // The caption changes only when StyleGamePage returns a title.
  if (title) Label1->SetCaption(*title);
}

void TForm2::N1Click(tk::TObject* /*sender*/) {
  RefreshPage();
}

// ComputeSizeMode works from the current maximized state, work area and scale; when it returns no
// bounds, the window keeps its place and size. Exactly one of the maximize button
// (GraphicControl12) and the restore button (GraphicControl15) stays visible, and the browser is
// resized to the new Panel2 with the same overhang as FitBrowser.
void TForm2::ApplySizeMode(game::SizeMode mode) {
  game::SizeModeOutcome outcome =
      game::ComputeSizeMode(mode, FMaximized, FWorkWidth, FWorkHeight, FScale);
  FMaximized = outcome.maximized;
  if (outcome.bounds) {
    SetWidth(outcome.bounds->width);
    SetHeight(outcome.bounds->height);
    SetLeft(outcome.bounds->left);
    SetTop(outcome.bounds->top);
  }
  const bool restoreShows = outcome.button == game::SizeButton::sbRestore;
  GraphicControl12->SetVisible(!restoreShows);
  GraphicControl15->SetVisible(restoreShows);
  WebBrowser1->SetHeight(Panel2->Height() + 2 * kBrowserOverhang);
  WebBrowser1->SetWidth(Panel2->Width() + 2 * kBrowserOverhang);
}

void TForm2::GraphicControl12Click(tk::TObject* /*sender*/) {
  ApplySizeMode(game::kSizeModeMaximized);
}
void TForm2::GraphicControl15Click(tk::TObject* /*sender*/) {
  ApplySizeMode(game::kSizeModeNormal);
}
void TForm2::Panel1DblClick(tk::TObject* /*sender*/) {
  ApplySizeMode(game::kSizeModeToggle);
}
void TForm2::N4Click(tk::TObject* /*sender*/) {
  ApplySizeMode(game::kSizeModeNormal);
}

void TForm2::GraphicControl13Click(tk::TObject* /*sender*/) {
  Minimize();
}

void TForm2::WndProc(tk::TMessage& message) {
  // The point arrives in the low 32 bits of LParam; when GameFrameHitTest gives no code, the query
  // falls through to the inherited procedure.
  if (message.Msg == tk::kWmNcHitTest) {
    const tk::TRect r = WindowBounds();
    std::optional<game::FrameHit> hit =
        game::GameFrameHitTest(tk::PointFromLParam(static_cast<uint32_t>(message.LParam)),
                               {r.left, r.top, r.Width(), r.Height()}, FMaximized);
    if (hit) {
      message.Result = static_cast<std::int32_t>(*hit);
      return;
    }
  } else if (message.Msg == tk::kWmClose && FGameStarted) {
    // Closed by the system after a launch: leave no invisible process behind.
    ExitGame();
    return;
  }
  tk::TForm::WndProc(message);
}

void TForm2::Panel1MouseDown(tk::TObject* /*sender*/, tk::TMouseButton Button,
                             tk::TShiftState /*Shift*/, int /*X*/, int /*Y*/) {
  // No move drag while maximized, matching the hit test, which gives no caption then.
  if (FMaximized) return;
  if (Button != tk::mbLeft) return;
  BeginMoveDrag();
}

void TForm2::TitlePanelWndProc(tk::TMessage& message) {
  // The panel's own procedure runs first, so the tiles are drawn over whatever it painted.
  FOldPanelWndProc(message);
  if (message.Msg != tk::kWmPaint) return;
  // TitlePaintDue, given FLastPaintTick and the current tick, decides whether this paint redraws
  // the tiles at all.
  if (!game::TitlePaintDue(FLastPaintTick, tk::TickCount())) return;
  tk::TBitmap tile;
  tk::TWindowCanvas canvas(*Panel1);
  tile.LoadFromResourceName(L"Bitmap_1");
  tk::TPatternFill fill(canvas, tile);
  // Tiles of the bitmap's width are laid across the panel's client width, each filled through the
  // pattern fill.
  game::ForEachTitleTile(tile.Width(), Panel1->ClientWidth(),
                         [&](const tk::TRect& r) { fill.FillRect(r); });
}

void TForm2::GraphicControl14Click(tk::TObject* /*sender*/) {
  const tk::TPoint corner = GraphicControl13->ClientToScreen(tk::TPoint{0, 0});
  PopupMenu1->Popup(corner.x + kMenuOffsetX, corner.y + kMenuOffsetY);
}

void TForm2::N2Click(tk::TObject* /*sender*/) {
  // The tray icon is shown before the window hides; F9's hide does the two in the other order.
  TrayIcon1->SetVisible(true);
  Hide();
}

void TForm2::N3Click(tk::TObject* /*sender*/) {
  Form3->SetLeft(Left() + Width() - kCacheDialogFromRight);
  Form3->SetTop(Top() + kCacheDialogFromTop);
  Form3->SetPopupParent(this);
  Form3->ShowModal();
}

// std::exit ends the process, so no caller goes on after this call.
void TForm2::ExitGame() {
  Close();
  tk::Application->Destroying();
  std::exit(0);
}

void TForm2::GraphicControl11Click(tk::TObject* /*sender*/) {
  ExitGame();
}
void TForm2::N5Click(tk::TObject* /*sender*/) {
  ExitGame();
}
void TForm2::N6Click(tk::TObject* /*sender*/) {
  ExitGame();
}

// Shows the window first, then removes the tray icon.
void TForm2::ShowFromTray() {
  Show();
  TrayIcon1->SetVisible(false);
}

void TForm2::TrayIcon1Click(tk::TObject* /*sender*/) {
  ShowFromTray();
}
void TForm2::N7Click(tk::TObject* /*sender*/) {
  ShowFromTray();
}

void TForm2::AEMessage(tk::TMsg& Msg, bool& Handled) {
  // Only key-downs reach the decision; every other message keeps the Handled it came with.
  if (Msg.message != tk::kWmKeyDown) return;
  GameFilterFacts facts(*this, Msg);
  // The incoming Handled is the decision's starting value, and lParam is cut to its low 32 bits,
  // where bit 31 tells a key release.
  game::FilterDecision decision = game::DecideGameMessage(
      {Msg.message, Msg.wParam, static_cast<uint32_t>(Msg.lParam)}, Handled, facts);
  Handled = decision.handled;
  // The fetch comes before the translation, so a key that fills the object is translated by that
  // same object; both come before the window action.
  if (decision.fetchInPlaceObject) WebBrowser1->FetchKeyTranslator();
  if (decision.translateAccelerator) WebBrowser1->TranslateKey(Msg);
  switch (decision.action) {
    case game::FilterAction::faNone:
      break;
    // F5 arrives here already handled and, being kept out of translation, is reloaded only once.
    case game::FilterAction::faRefreshPage:
      RefreshPage();
      break;
    case game::FilterAction::faHideToTray:
      Hide();
      TrayIcon1->SetVisible(true);
      break;
    case game::FilterAction::faShowFromTray:
      Show();
      TrayIcon1->SetVisible(false);
      break;
  }
}
