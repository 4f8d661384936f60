/*
 * Declares TForm2, whose public pointers reach its child controls and whose handlers answer the
 * title buttons, two popup menus, the tray icon and the browser's page events. After a launcher
 * passes a game in through NavigateGame, GameStarted reports true. FMaximized, FWorkWidth,
 * FWorkHeight and FScale have the types of the inputs game::ComputeSizeMode takes: the maximized
 * flag, the work area's sides and the scale.
 */
#pragma once
// The game window: borderless and resizable, with a painted title strip,
// picture buttons, menus, a tray icon and the application's message filter.

#include "browser/web_browser.h"
#include "game/size_modes.h"
#include "toolkit/forms.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"
#include "toolkit/tray_icon.h"
#include "toolkit/vocabulary.h"

namespace controls {
class TGraphicControl1;
}  // namespace controls

class TForm2 : public tk::TForm {
 public:
  explicit TForm2(tk::TComponent* owner);

  // Panel1 is the 30-pixel title strip across the top, and Panel3 is its right-docked, 124-pixel
  // button panel holding the five GraphicControl buttons.
  tk::TPanel* Panel1 = nullptr;
  tk::TPanel* Panel3 = nullptr;
  // GraphicControl14 opens PopupMenu1 under the buttons; GraphicControl12 maximizes and
  // GraphicControl15 restores, and these two share one slot with only one of them shown.
  controls::TGraphicControl1* GraphicControl14 = nullptr;
  controls::TGraphicControl1* GraphicControl13 = nullptr;
  controls::TGraphicControl1* GraphicControl12 = nullptr;
  controls::TGraphicControl1* GraphicControl15 = nullptr;
  controls::TGraphicControl1* GraphicControl11 = nullptr;
  // Panel4 is the 273-pixel logo panel at the strip's left, holding Image1, Image2 and Label1,
  // whose caption becomes the loaded page's title.
  tk::TPanel* Panel4 = nullptr;
  tk::TImage* Image2 = nullptr;
  tk::TImage* Image1 = nullptr;
  tk::TLabel* Label1 = nullptr;
  // Panel2 fills the window below the strip and holds WebBrowser1, which starts hidden.
  tk::TPanel* Panel2 = nullptr;
  browser::TWebBrowser* WebBrowser1 = nullptr;
  // PopupMenu1's N1 to N5 are refresh (F5), hide/show (F9), clean cache, reset window and exit;
  // PopupMenu2's N6 and N7 are the tray menu's exit and open.
  tk::TPopupMenu* PopupMenu1 = nullptr;
  tk::TMenuItem* N1 = nullptr;
  tk::TMenuItem* N2 = nullptr;
  tk::TMenuItem* N3 = nullptr;
  tk::TMenuItem* N4 = nullptr;
  tk::TMenuItem* N5 = nullptr;
  tk::TTrayIcon* TrayIcon1 = nullptr;
  tk::TPopupMenu* PopupMenu2 = nullptr;
  tk::TMenuItem* N6 = nullptr;
  tk::TMenuItem* N7 = nullptr;

  void FormCreate(tk::TObject* sender);
  void FormResize(tk::TObject* sender);
  void Panel1Enter(tk::TObject* sender);
  void Panel1MouseDown(tk::TObject* sender, tk::TMouseButton Button, tk::TShiftState Shift, int X,
                       int Y);
  void Panel1DblClick(tk::TObject* sender);
  void WebBrowser1DownloadComplete(tk::TObject* sender);
  void WebBrowser1DocumentComplete(tk::TObject* sender, browser::FrameRef pDisp,
                                   browser::NavValue& URL);
  void GraphicControl11Click(tk::TObject* sender);
  void GraphicControl12Click(tk::TObject* sender);
  void GraphicControl13Click(tk::TObject* sender);
  void GraphicControl14Click(tk::TObject* sender);
  void GraphicControl15Click(tk::TObject* sender);
  void N1Click(tk::TObject* sender);
  void N2Click(tk::TObject* sender);
  void N3Click(tk::TObject* sender);
  void N4Click(tk::TObject* sender);
  void N5Click(tk::TObject* sender);
  void N6Click(tk::TObject* sender);
  void N7Click(tk::TObject* sender);
  void TrayIcon1Click(tk::TObject* sender);
  void AEMessage(tk::TMsg& Msg, bool& Handled);

  // The launcher hands the game over here: the game URL and the other four
  // arguments of the intercepted navigation, unchanged.
  void NavigateGame(const browser::NavValue& URL, const browser::NavigationArgs& args);

  // Normal, maximized or toggled (0, 1, 2); any other mode only sets the
  // title buttons and the browser's size again.
  void ApplySizeMode(game::SizeMode mode);

  bool GameStarted() const { return FGameStarted; }
  bool Maximized() const { return FMaximized; }

 protected:
  void WndProc(tk::TMessage& message) override;

 private:
  void RefreshPage();
  void FitBrowser();
  void TitlePanelWndProc(tk::TMessage& message);
  void ExitGame();
  void ShowFromTray();

  tk::TWndMethod FOldPanelWndProc;
  int32_t FLastPaintTick = 0;
  bool FMaximized = false;
  bool FGameStarted = false;
  int32_t FWorkWidth = 0;
  int32_t FWorkHeight = 0;
  // FormCreate sets this to 0.8, the share of the work area the normal size takes.
  float FScale = 0.0f;
};

extern TForm2* Form2;
