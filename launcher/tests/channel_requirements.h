#pragma once
// What the channel requirements say, in their own terms, for the tests of the
// table and of its callers: every URL is a scheme, "://", the deployment's
// host of that very URL and the text that follows the host. Only the rows the
// requirements single out are written out whole: row 0 (the test mode), row 1
// (the token rule, the parked browser), row 9 (the shipped channel) and row 11
// (the bare-host site link); every row is held to the rules that hold for all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "deployment.h"
#include "launcher/channel_table.h"

namespace launcher::test_support {

// The five URLs of a row: the login page, then the links in LinkKind order.
enum UrlField { ufLogin, ufSite, ufPay, ufService, ufForum };
inline constexpr std::size_t kUrlFieldCount = 5;
inline constexpr std::array<UrlField, kUrlFieldCount> kUrlFields{ufLogin, ufSite, ufPay, ufService,
                                                                 ufForum};

inline UrlField FieldOf(launcher::LinkKind kind) {
  return static_cast<UrlField>(ufSite + static_cast<int>(kind));
}

inline const char* FieldName(UrlField field) {
  constexpr const char* names[] = {"login", "site", "pay", "service", "forum"};
  return names[field];
}

// The deployment's host of each URL of rows 1 to 11, a value of its own per URL.
#define QV_REQUIRED_ROW_HOSTS(n)                                                       \
  {                                                                                    \
    QV_HOST_##n##_LOGIN, QV_HOST_##n##_SITE, QV_HOST_##n##_PAY, QV_HOST_##n##_SERVICE, \
        QV_HOST_##n##_FORUM                                                            \
  }
inline std::wstring_view DeploymentHost(int32_t row, UrlField field) {
  static constexpr std::wstring_view hosts[11][kUrlFieldCount] = {
      QV_REQUIRED_ROW_HOSTS(1),  QV_REQUIRED_ROW_HOSTS(2), QV_REQUIRED_ROW_HOSTS(3),
      QV_REQUIRED_ROW_HOSTS(4),  QV_REQUIRED_ROW_HOSTS(5), QV_REQUIRED_ROW_HOSTS(6),
      QV_REQUIRED_ROW_HOSTS(7),  QV_REQUIRED_ROW_HOSTS(8), QV_REQUIRED_ROW_HOSTS(9),
      QV_REQUIRED_ROW_HOSTS(10), QV_REQUIRED_ROW_HOSTS(11)};
  return hosts[row - 1][field];
}
#undef QV_REQUIRED_ROW_HOSTS

// Every URL uses http, except the top-up pages of rows 1 and 8.
inline std::wstring_view Scheme(int32_t row, UrlField field) {
  return field == ufPay && (row == 1 || row == 8) ? L"https" : L"http";
}

// The whole URL of a row's field from the text that follows its host.
inline std::wstring Url(int32_t row, UrlField field, std::wstring_view afterHost) {
  return std::wstring(Scheme(row, field))
      .append(L"://")
      .append(DeploymentHost(row, field))
      .append(afterHost);
}

struct ExpectedRow {
  std::wstring login;
  launcher::LaunchRule rule;
  bool testControls;
  bool hideBrowserUntilLoaded;
  std::array<std::wstring, launcher::LinkKindCount> links;  // in LinkKind order
};

// The rows written out whole; nothing for any other number.
inline std::optional<ExpectedRow> WrittenOutRow(int32_t row) {
  auto url = [row](UrlField field, std::wstring_view afterHost) {
    return Url(row, field, afterHost);
  };
  switch (row) {
    case 0:
      return ExpectedRow{L"about:blank", launcher::lrLoadGameLink, true, false, {}};
    case 1:
      return ExpectedRow{
          url(ufLogin, L"/s/wd/lobby-login.html"),
          launcher::lrProductToken,
          false,
          true,
          {url(ufSite, L"/"), url(ufPay, L"/deposit/depositeFromGame.do?product=QRVL"),
           url(ufService,
               std::wstring(L"/user/center/centerOpen.do?product=QRVL&source=") + QV_PLATFORM_TAG),
           url(ufForum, L"/forum-1245-1.html")}};
    case 9:
      return ExpectedRow{url(ufLogin, L"/khd/login.html"),
                         launcher::lrLoadGameLink,
                         false,
                         false,
                         {url(ufSite, L"/"), url(ufPay, L"/?game_id=254"),
                          url(ufService, L"/help.php"), url(ufForum, L"/forum-1488-1.html")}};
    case 11:
      return ExpectedRow{
          url(ufLogin, L"/mini_login/index.html"),
          launcher::lrLoadGameLink,
          false,
          false,
          {url(ufSite, L""), url(ufPay, L"/?m=pay&action=pay_select&game_id=157"),
           url(ufService, L"/?m=service"), url(ufForum, L"/sns/bbs/forum-1108-1.html")}};
    default:
      return std::nullopt;
  }
}

inline constexpr int32_t kWrittenOutRows[] = {0, 1, 9, 11};

}  // namespace launcher::test_support
