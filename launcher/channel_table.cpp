/*
 * Holds one row per channel: the login address, an lr value, two flags and four link addresses.
 * Each address is joined at compile time from adjacent literals and the host macros of
 * deployment.h, so those macros must expand to string literals. The table is constinit, so it is
 * filled before any dynamic initialiser runs and may be read during start-up. ChannelLinkScript
 * picks a row's link by the numeric value of LinkKind, so the four links keep one order in every
 * row. Row 0 lists no links.
 */
#include "launcher/channel_table.h"

#include "deployment.h"

namespace launcher {

// Every URL carries its own host, even within one row; only the top-up pages
// of rows 1 and 8 use https. Laid out by hand, one URL a line, so that no
// formatter splits a literal.
// clang-format off
constinit const std::array<ChannelRow, ChannelCount> ChannelTable{{
    // Row 0, the test mode.
    {L"about:blank", lrLoadGameLink, true, false, {}},
    {L"http://" QV_HOST_1_LOGIN L"/s/wd/lobby-login.html", lrProductToken, false, true,
     {L"http://" QV_HOST_1_SITE L"/",
      L"https://" QV_HOST_1_PAY L"/deposit/depositeFromGame.do?product=QRVL",
      L"http://" QV_HOST_1_SERVICE
          L"/user/center/centerOpen.do?product=QRVL&source=" QV_PLATFORM_TAG,
      L"http://" QV_HOST_1_FORUM L"/forum-1245-1.html"}},
    {L"http://" QV_HOST_2_LOGIN L"/gamelogin_s.html?src=", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_2_SITE L"/",
      L"http://" QV_HOST_2_PAY L"/?gkey=qrvl",
      L"http://" QV_HOST_2_SERVICE L"/cs/index",
      L"http://" QV_HOST_2_FORUM L"/forum-2314-1.html"}},
    {L"http://" QV_HOST_3_LOGIN L"/GameCenter/Start/qrvlLogin", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_3_SITE L"/",
      L"http://" QV_HOST_3_PAY L"/Pay/Duihuan/?GameID=91&ServerID=",
      L"http://" QV_HOST_3_SERVICE L"/Help/",
      L"http://" QV_HOST_3_FORUM L"/showforum-355.aspx"}},
    {L"http://" QV_HOST_4_LOGIN L"/client/qv/server.shtml", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_4_SITE L"/",
      L"http://" QV_HOST_4_PAY L"/qv/",
      L"http://" QV_HOST_4_SERVICE L"/cs/feedback.html",
      L"http://" QV_HOST_4_FORUM L"/forum.php?mod=forumdisplay&fid=1376"}},
    {L"http://" QV_HOST_5_LOGIN L"/lander/qrvl", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_5_SITE L"/",
      L"http://" QV_HOST_5_PAY L"/pay/?gid=47",
      L"http://" QV_HOST_5_SERVICE L"/services/gamekf",
      L"http://" QV_HOST_5_FORUM L"/forum.php?mod=forumdisplay&fid=207"}},
    {L"http://" QV_HOST_6_LOGIN L"/embed/3102", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_6_SITE L"/",
      L"http://" QV_HOST_6_PAY L"/3102.htm",
      L"http://" QV_HOST_6_SERVICE L"/web/icc/chat/chat?c=1&s=3&btid=" QV_CHAT_ID,
      L"http://" QV_HOST_6_FORUM L"/forum-617-1.html"}},
    {L"http://" QV_HOST_7_LOGIN L"/wd/", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_7_SITE L"/",
      L"http://" QV_HOST_7_PAY L"/?game_id=15",
      L"http://" QV_HOST_7_SERVICE L"/kefu.html",
      L"http://" QV_HOST_7_FORUM L"/forumdisplay.php?fid=91"}},
    {L"http://" QV_HOST_8_LOGIN L"/client/gamecode/qrvl/", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_8_SITE L"/",
      L"https://" QV_HOST_8_PAY L"/pay/g/qrvl/",
      L"http://" QV_HOST_8_SERVICE L"/webCompany.php?arg=" QV_SERVICE_ACCOUNT L"&style=1",
      L"http://" QV_HOST_8_FORUM L"/forum-681-1.html"}},
    {L"http://" QV_HOST_9_LOGIN L"/khd/login.html", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_9_SITE L"/",
      L"http://" QV_HOST_9_PAY L"/?game_id=254",
      L"http://" QV_HOST_9_SERVICE L"/help.php",
      L"http://" QV_HOST_9_FORUM L"/forum-1488-1.html"}},
    {L"http://" QV_HOST_10_LOGIN L"/clientindex.do?gid=212", lrLoadGameLink, false, false,
     {L"http://" QV_HOST_10_SITE L"/serverlist.do?gid=212",
      L"http://" QV_HOST_10_PAY L"/pay.do?gid=212",
      L"http://" QV_HOST_10_SERVICE L"/feedback.do",
      L"http://" QV_HOST_10_FORUM L"/index.php?gid=673"}},
    {L"http://" QV_HOST_11_LOGIN L"/mini_login/index.html", lrLoadGameLink, false, false,
     // The site link is the bare host, without a slash.
     {L"http://" QV_HOST_11_SITE,
      L"http://" QV_HOST_11_PAY L"/?m=pay&action=pay_select&game_id=157",
      L"http://" QV_HOST_11_SERVICE L"/?m=service",
      L"http://" QV_HOST_11_FORUM L"/sns/bbs/forum-1108-1.html"}},
}};
// clang-format on

const ChannelRow* FindChannelRow(int32_t channel) {
  // Channels outside the table, whether negative or at or past its size, get nullptr, which
  // ChannelLinkScript turns into no script. The rows listed here run from 0 to 11.
  if (channel < 0 || static_cast<std::size_t>(channel) >= ChannelTable.size()) return nullptr;
  // The pointer refers into the static table, so it stays valid for the whole run; callers read
  // the row and do not own it.
  return &ChannelTable[static_cast<std::size_t>(channel)];
}

}  // namespace launcher
