#include "launcher/channel_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "deployment.h"
#include "launcher/channel_id.h"
#include "launcher/launch_rules.h"
#include "launcher/tests/channel_requirements.h"

namespace {

using launcher::test_support::DeploymentHost;
using launcher::test_support::FieldName;
using launcher::test_support::kUrlFields;
using launcher::test_support::Scheme;
using launcher::test_support::UrlField;

std::wstring_view UrlOf(const launcher::ChannelRow& row, UrlField field) {
  return field == launcher::test_support::ufLogin
             ? row.LoginUrl
             : row.LinkUrls[static_cast<std::size_t>(field) - 1];
}

TEST(ChannelTable, RowsZeroToElevenEachUnderItsOwnNumber) {
  for (int32_t channel = 0; channel <= 11; ++channel) {
    EXPECT_EQ(launcher::FindChannelRow(channel),
              &launcher::ChannelTable.at(static_cast<std::size_t>(channel)))
        << channel;
  }
}

TEST(ChannelTable, NumbersOutsideTheTableHaveNoRow) {
  for (const int32_t channel : {-1, 12, 13, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(launcher::FindChannelRow(channel), nullptr) << channel;
  }
}

// Each URL carries the deployment's host of that very URL, behind the scheme
// the requirements give it, and its path right after the host; only row 11's
// site link is the host alone. With a deployment whose hosts differ (the
// shipped one), a URL given another URL's host or moved to another kind or
// row shows here.
TEST(ChannelTable, EveryUrlIsOnItsOwnDeploymentHost) {
  for (int32_t channel = 1; channel <= 11; ++channel) {
    const launcher::ChannelRow* row = launcher::FindChannelRow(channel);
    ASSERT_NE(row, nullptr) << channel;
    for (const UrlField field : kUrlFields) {
      SCOPED_TRACE(testing::Message() << "row " << channel << " " << FieldName(field));
      const std::wstring_view url = UrlOf(*row, field);
      const std::wstring prefix = std::wstring(Scheme(channel, field))
                                      .append(L"://")
                                      .append(DeploymentHost(channel, field));
      ASSERT_TRUE(url.starts_with(prefix)) << std::string(url.begin(), url.end());
      const std::wstring_view rest = url.substr(prefix.size());
      if (channel == 11 && field == launcher::test_support::ufSite) {
        EXPECT_TRUE(rest.empty());
      } else {
        EXPECT_TRUE(rest.starts_with(L"/")) << std::string(rest.begin(), rest.end());
      }
    }
  }
}

// What the link script and the browser rely on, whatever the deployment.
void ExpectPlainUrl(std::wstring_view url) {
  for (const wchar_t c : url) {
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<uint32_t>(c);
    EXPECT_NE(c, L'\'');
    EXPECT_NE(c, L'\\');
    EXPECT_NE(c, L'#');
    EXPECT_NE(c, L'@');
  }
}

TEST(ChannelTable, EveryUrlIsPlainAscii) {
  for (int32_t channel = 1; channel <= 11; ++channel) {
    for (const UrlField field : kUrlFields) {
      SCOPED_TRACE(testing::Message() << "row " << channel << " " << FieldName(field));
      ExpectPlainUrl(UrlOf(*launcher::FindChannelRow(channel), field));
    }
  }
}

// The three query values that the deployment gives stand where the
// requirements put them, at the end of their service links.
TEST(ChannelTable, TheDeploymentsQueryValuesEndTheirServiceLinks) {
  struct Case {
    int32_t channel;
    std::wstring tail;
  };
  const Case cases[] = {
      {1, std::wstring(L"&source=") + QV_PLATFORM_TAG},
      {6, std::wstring(L"&btid=") + QV_CHAT_ID},
      {8, std::wstring(L"?arg=") + QV_SERVICE_ACCOUNT + L"&style=1"},
  };
  for (const Case& c : cases) {
    const std::wstring_view url =
        launcher::FindChannelRow(c.channel)->LinkUrls[launcher::lkService];
    EXPECT_TRUE(url.ends_with(c.tail)) << c.channel;
  }
}

TEST(ChannelTable, RowOneAloneUsesTheTokenAndParksTheBrowser) {
  for (int32_t channel = 0; channel <= 11; ++channel) {
    const launcher::ChannelRow* row = launcher::FindChannelRow(channel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Rule == launcher::lrProductToken, channel == 1) << channel;
    EXPECT_EQ(row->HideBrowserUntilLoaded, channel == 1) << channel;
    EXPECT_EQ(row->TestControls, channel == 0) << channel;
  }
}

TEST(ChannelTable, TestRowLoadsBlankAndHasNoLinks) {
  const launcher::ChannelRow* row = launcher::FindChannelRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->LoginUrl, L"about:blank");
  EXPECT_EQ(row->Rule, launcher::lrLoadGameLink);
  for (const auto& link : row->LinkUrls) EXPECT_TRUE(link.empty());
}

// The rows the requirements single out, as they write them.
TEST(ChannelTable, TheRowsSingledOutAsWritten) {
  for (const int32_t channel : launcher::test_support::kWrittenOutRows) {
    SCOPED_TRACE(testing::Message() << "row " << channel);
    const auto want = launcher::test_support::WrittenOutRow(channel);
    ASSERT_TRUE(want.has_value());
    const launcher::ChannelRow* row = launcher::FindChannelRow(channel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(std::wstring(row->LoginUrl), want->login);
    EXPECT_EQ(row->Rule, want->rule);
    EXPECT_EQ(row->TestControls, want->testControls);
    EXPECT_EQ(row->HideBrowserUntilLoaded, want->hideBrowserUntilLoaded);
    for (std::size_t kind = 0; kind < launcher::LinkKindCount; ++kind) {
      EXPECT_EQ(std::wstring(row->LinkUrls[kind]), want->links[kind]) << "kind " << kind;
    }
  }
}

// This program is built with the channel number of the shipped build (see
// launcher/CMakeLists.txt): it must be row 9, whose login page the launcher
// loads and whose rule recognises its launches.
TEST(ChannelTable, TheShippedChannelIsRowNine) {
  EXPECT_EQ(kBuildChannelId, 9);
  const launcher::ChannelRow* row = launcher::FindChannelRow(kBuildChannelId);
  ASSERT_NE(row, nullptr);
  const auto rowNine = launcher::test_support::WrittenOutRow(9);
  ASSERT_TRUE(rowNine.has_value());
  EXPECT_EQ(std::wstring(row->LoginUrl), rowNine->login);
  EXPECT_EQ(launcher::RuleForChannel(kBuildChannelId), rowNine->rule);
  EXPECT_EQ(row->TestControls, rowNine->testControls);
  EXPECT_EQ(row->HideBrowserUntilLoaded, rowNine->hideBrowserUntilLoaded);
}

TEST(ChannelTable, RowElevenSiteIsTheBareHost) {
  const launcher::ChannelRow* row = launcher::FindChannelRow(11);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::wstring(row->LinkUrls[launcher::lkSite]),
            std::wstring(L"http://") + QV_HOST_11_SITE);
  EXPECT_NE(row->LinkUrls[launcher::lkSite].back(), L'/');
}

}  // namespace
