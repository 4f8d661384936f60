/*
 * Declares TForm1. Its control pointers stay null until the layout binds them by name, and its
 * event handlers are public so the constructor's binder can register them. HandOff and
 * CloseLauncher are private helpers, each shared by several handlers.
 */
#pragma once
// The launcher window: the channel's login page in a skinned, colour-keyed
// window, the link buttons, and the handoff to the game window.

#include <string>

#include "browser/web_browser.h"
#include "launcher/channel_table.h"
#include "toolkit/forms.h"
#include "toolkit/image.h"
#include "toolkit/std_controls.h"
#include "toolkit/vocabulary.h"

#include "launcher/launch_rules.h"

namespace controls {
class TGraphicControl1;
}  // namespace controls

class TForm1 : public tk::TForm {
 public:
  explicit TForm1(tk::TComponent* owner);

  // Published members, bound by name from the layout.
  tk::TImage* Image1 = nullptr;
  // Its before-navigate and navigate-complete handlers feed HandOff, and its completed documents
  // restore its position.
  browser::TWebBrowser* WebBrowser1 = nullptr;
  tk::TPanel* Panel1 = nullptr;
  tk::TPanel* Panel_CloseBtn = nullptr;
  controls::TGraphicControl1* GraphicControl11 = nullptr;
  controls::TGraphicControl1* GraphicControl12 = nullptr;
  tk::TPanel* Btn_YXGW_Panel = nullptr;
  tk::TPanel* Btn_KSCZ_Panel = nullptr;
  controls::TGraphicControl1* GraphicControl13 = nullptr;
  tk::TPanel* Panel2 = nullptr;
  controls::TGraphicControl1* GraphicControl14 = nullptr;
  tk::TPanel* Panel3 = nullptr;
  controls::TGraphicControl1* GraphicControl15 = nullptr;
  // Edit1 and Button1 stay hidden unless the channel's row has TestControls.
  tk::TEdit* Edit1 = nullptr;
  tk::TButton* Button1 = nullptr;
  tk::TLabel* Label1 = nullptr;

  void FormCreate(tk::TObject* sender);
  void WebBrowser1BeforeNavigate2(tk::TObject* sender, browser::FrameRef pDisp,
                                  browser::NavValue& URL, browser::NavValue& Flags,
                                  browser::NavValue& TargetFrameName, browser::NavValue& PostData,
                                  browser::NavValue& Headers, bool& Cancel);
  void WebBrowser1NavigateComplete2(tk::TObject* sender, browser::FrameRef pDisp,
                                    browser::NavValue& URL);
  void WebBrowser1DocumentComplete(tk::TObject* sender, browser::FrameRef pDisp,
                                   browser::NavValue& URL);
  void GraphicControl11Click(tk::TObject* sender);
  void GraphicControl1Click(tk::TObject* sender);
  void GraphicControl13Click(tk::TObject* sender);
  void GraphicControl14Click(tk::TObject* sender);
  void GraphicControl15Click(tk::TObject* sender);
  void Button1Click(tk::TObject* sender);
  void Image1Click(tk::TObject* sender);
  void SpeedButton1Click(tk::TObject* sender);
  void BitBtn1Click(tk::TObject* sender);
  // FormCreate installs this as the application's OnMessage. It only ever sets Handled to true,
  // and the decision comes from LauncherFilterSetsHandled.
  void AEMessage(tk::TMsg& Msg, bool& Handled);

  // Runs a script in the window of the launcher's page.
  void RunScript(const std::wstring& script);
  // Runs the script that ChannelLinkScript gives for the current channel and kind, or nothing when
  // there is none.
  void OpenChannelLink(launcher::LinkKind kind);

 protected:
  // Answers the non-client hit test from LauncherHitTest and passes every other message to the
  // base class.
  void WndProc(tk::TMessage& message) override;

 private:
  // URL is taken by reference because the lsNavigateGame step overwrites it with the game URL.
  void HandOff(launcher::LaunchEvent event, launcher::LaunchRule rule, browser::NavValue& URL,
               browser::NavigationArgs& args);
  void CloseLauncher();
};

extern TForm1* Form1;
