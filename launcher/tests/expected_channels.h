/*
 * Builds the expected contents of every channel row from the deployment's host macros, so tests
 * can compare the launcher's behaviour against a table they did not share with it. Each row pairs
 * a login URL with a launch rule, two display flags and four links. The small helpers join a
 * scheme, a host and the following text, and ExpectedChannelRows assembles a fresh vector of rows
 * on each call. The first row is a blank placeholder: it logs in to about:blank, shows the test
 * controls and has no links.
 */
#pragma once
// The channel table written out a second time, independently of the
// program's table: each URL is composed from the deployment's host of that
// URL and the exact text that follows the host.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "deployment.h"
#include "launcher/channel_table.h"

// One channel's expected values; `rule` selects how a launch link becomes the game URL handed to
// the game window.
struct ExpectedRow {
  std::wstring login;
  launcher::LaunchRule rule;
  // Only the about:blank row sets this, so test controls are visible in that row alone.
  bool testControls;
  // Only the second row sets this; it is the one row whose browser is parked off-screen until a
  // document completes.
  bool hideBrowserUntilLoaded;
  // The blank row's `{}` leaves all four strings empty.
  std::array<std::wstring, 4> links;  // site, pay, service, forum
};

inline std::wstring Http(std::wstring_view host, std::wstring_view rest) {
  return std::wstring(L"http://").append(host).append(rest);
}

inline std::wstring Https(std::wstring_view host, std::wstring_view rest) {
  return std::wstring(L"https://").append(host).append(rest);
}

// Rows come back in a fixed order, and the blank row always comes first.
inline std::vector<ExpectedRow> ExpectedChannelRows() {
  // The macros are copied into wide strings so they can be joined with `+`: the tag goes into row
  // 1's service link, the chat id into row 6's and the account into row 8's.
  const std::wstring tag = QV_PLATFORM_TAG;
  const std::wstring chat = QV_CHAT_ID;
  const std::wstring account = QV_SERVICE_ACCOUNT;
  return {
      {L"about:blank", launcher::lrLoadGameLink, true, false, {}},
      {Http(QV_HOST_1_LOGIN, L"/s/wd/lobby-login.html"),
       launcher::lrProductToken,
       false,
       true,
       {Http(QV_HOST_1_SITE, L"/"),
        Https(QV_HOST_1_PAY, L"/deposit/depositeFromGame.do?product=QRVL"),
        Http(QV_HOST_1_SERVICE, L"/user/center/centerOpen.do?product=QRVL&source=" + tag),
        Http(QV_HOST_1_FORUM, L"/forum-1245-1.html")}},
      {Http(QV_HOST_2_LOGIN, L"/gamelogin_s.html?src="),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_2_SITE, L"/"), Http(QV_HOST_2_PAY, L"/?gkey=qrvl"),
        Http(QV_HOST_2_SERVICE, L"/cs/index"), Http(QV_HOST_2_FORUM, L"/forum-2314-1.html")}},
      {Http(QV_HOST_3_LOGIN, L"/GameCenter/Start/qrvlLogin"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_3_SITE, L"/"), Http(QV_HOST_3_PAY, L"/Pay/Duihuan/?GameID=91&ServerID="),
        Http(QV_HOST_3_SERVICE, L"/Help/"), Http(QV_HOST_3_FORUM, L"/showforum-355.aspx")}},
      {Http(QV_HOST_4_LOGIN, L"/client/qv/server.shtml"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_4_SITE, L"/"), Http(QV_HOST_4_PAY, L"/qv/"),
        Http(QV_HOST_4_SERVICE, L"/cs/feedback.html"),
        Http(QV_HOST_4_FORUM, L"/forum.php?mod=forumdisplay&fid=1376")}},
      {Http(QV_HOST_5_LOGIN, L"/lander/qrvl"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_5_SITE, L"/"), Http(QV_HOST_5_PAY, L"/pay/?gid=47"),
        Http(QV_HOST_5_SERVICE, L"/services/gamekf"),
        Http(QV_HOST_5_FORUM, L"/forum.php?mod=forumdisplay&fid=207")}},
      {Http(QV_HOST_6_LOGIN, L"/embed/3102"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_6_SITE, L"/"), Http(QV_HOST_6_PAY, L"/3102.htm"),
        Http(QV_HOST_6_SERVICE, L"/web/icc/chat/chat?c=1&s=3&btid=" + chat),
        Http(QV_HOST_6_FORUM, L"/forum-617-1.html")}},
      {Http(QV_HOST_7_LOGIN, L"/wd/"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_7_SITE, L"/"), Http(QV_HOST_7_PAY, L"/?game_id=15"),
        Http(QV_HOST_7_SERVICE, L"/kefu.html"),
        Http(QV_HOST_7_FORUM, L"/forumdisplay.php?fid=91")}},
      {Http(QV_HOST_8_LOGIN, L"/client/gamecode/qrvl/"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_8_SITE, L"/"), Https(QV_HOST_8_PAY, L"/pay/g/qrvl/"),
        Http(QV_HOST_8_SERVICE, L"/webCompany.php?arg=" + account + L"&style=1"),
        Http(QV_HOST_8_FORUM, L"/forum-681-1.html")}},
      {Http(QV_HOST_9_LOGIN, L"/khd/login.html"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_9_SITE, L"/"), Http(QV_HOST_9_PAY, L"/?game_id=254"),
        Http(QV_HOST_9_SERVICE, L"/help.php"), Http(QV_HOST_9_FORUM, L"/forum-1488-1.html")}},
      {Http(QV_HOST_10_LOGIN, L"/clientindex.do?gid=212"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_10_SITE, L"/serverlist.do?gid=212"), Http(QV_HOST_10_PAY, L"/pay.do?gid=212"),
        Http(QV_HOST_10_SERVICE, L"/feedback.do"), Http(QV_HOST_10_FORUM, L"/index.php?gid=673")}},
      {Http(QV_HOST_11_LOGIN, L"/mini_login/index.html"),
       launcher::lrLoadGameLink,
       false,
       false,
       {Http(QV_HOST_11_SITE, L""), Http(QV_HOST_11_PAY, L"/?m=pay&action=pay_select&game_id=157"),
        Http(QV_HOST_11_SERVICE, L"/?m=service"),
        Http(QV_HOST_11_FORUM, L"/sns/bbs/forum-1108-1.html")}},
  };
}
