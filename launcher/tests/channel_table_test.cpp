#include "launcher/channel_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "deployment.h"
#include "launcher/channel_id.h"
#include "launcher/tests/expected_channels.h"

// The shipped program's channel; the launcher window fixes it the same way.
int32_t ChannelId = 9;

namespace {

TEST(ChannelTable, EveryRowAsTabled) {
  const auto expected = ExpectedChannelRows();
  ASSERT_EQ(expected.size(), launcher::ChannelTable.size());
  for (int32_t channel = 0; channel < static_cast<int32_t>(expected.size()); ++channel) {
    SCOPED_TRACE(testing::Message() << "row " << channel);
    const launcher::ChannelRow* row = launcher::FindChannelRow(channel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, &launcher::ChannelTable[static_cast<std::size_t>(channel)]);
    const ExpectedRow& want = expected[static_cast<std::size_t>(channel)];
    EXPECT_EQ(std::wstring(row->LoginUrl), want.login);
    EXPECT_EQ(row->Rule, want.rule);
    EXPECT_EQ(row->TestControls, want.testControls);
    EXPECT_EQ(row->HideBrowserUntilLoaded, want.hideBrowserUntilLoaded);
    EXPECT_EQ(std::wstring(row->LinkUrls[launcher::lkSite]), want.links[0]);
    EXPECT_EQ(std::wstring(row->LinkUrls[launcher::lkPay]), want.links[1]);
    EXPECT_EQ(std::wstring(row->LinkUrls[launcher::lkService]), want.links[2]);
    EXPECT_EQ(std::wstring(row->LinkUrls[launcher::lkForum]), want.links[3]);
  }
}

TEST(ChannelTable, NumbersOutsideTheTableHaveNoRow) {
  for (const int32_t channel : {-1, 12, 13, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(launcher::FindChannelRow(channel), nullptr) << channel;
  }
}

TEST(ChannelTable, RowOneAloneUsesTheTokenAndParksTheBrowser) {
  for (int32_t channel = 0; channel < static_cast<int32_t>(launcher::ChannelTable.size());
       ++channel) {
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
  EXPECT_EQ(std::wstring(row->LoginUrl), L"about:blank");
  EXPECT_EQ(row->Rule, launcher::lrLoadGameLink);
  for (const auto& link : row->LinkUrls) EXPECT_TRUE(link.empty());
}

TEST(ChannelTable, ShippedChannelLoadsItsLoginPageAndHasAllFourLinks) {
  const launcher::ChannelRow* row = launcher::FindChannelRow(ChannelId);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::wstring(row->LoginUrl),
            std::wstring(L"http://") + QV_HOST_9_LOGIN + L"/khd/login.html");
  EXPECT_EQ(row->Rule, launcher::lrLoadGameLink);
  EXPECT_FALSE(row->TestControls);
  EXPECT_FALSE(row->HideBrowserUntilLoaded);
  for (const auto& link : row->LinkUrls) EXPECT_FALSE(link.empty());
}

TEST(ChannelTable, RowElevenSiteIsTheBareHost) {
  const launcher::ChannelRow* row = launcher::FindChannelRow(11);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(std::wstring(row->LinkUrls[launcher::lkSite]),
            std::wstring(L"http://") + QV_HOST_11_SITE);
  EXPECT_NE(row->LinkUrls[launcher::lkSite].back(), L'/');
}

// What the link script and the browser rely on, whatever the deployment.
void ExpectPlainUrl(std::wstring_view url, std::wstring_view scheme) {
  ASSERT_TRUE(url.starts_with(scheme));
  const std::wstring_view rest = url.substr(scheme.size());
  EXPECT_FALSE(rest.substr(0, rest.find(L'/')).empty());
  for (const wchar_t c : url) {
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << static_cast<uint32_t>(c);
    EXPECT_NE(c, L'\'');
    EXPECT_NE(c, L'\\');
    EXPECT_NE(c, L'#');
    EXPECT_NE(c, L'@');
  }
}

TEST(ChannelTable, EveryUrlIsPlainAsciiAndOnlyTwoTopUpPagesUseHttps) {
  for (int32_t channel = 1; channel < static_cast<int32_t>(launcher::ChannelTable.size());
       ++channel) {
    SCOPED_TRACE(testing::Message() << "row " << channel);
    const launcher::ChannelRow& row = *launcher::FindChannelRow(channel);
    ExpectPlainUrl(row.LoginUrl, L"http://");
    ExpectPlainUrl(row.LinkUrls[launcher::lkSite], L"http://");
    ExpectPlainUrl(row.LinkUrls[launcher::lkPay],
                   channel == 1 || channel == 8 ? L"https://" : L"http://");
    ExpectPlainUrl(row.LinkUrls[launcher::lkService], L"http://");
    ExpectPlainUrl(row.LinkUrls[launcher::lkForum], L"http://");
  }
}

}  // namespace
