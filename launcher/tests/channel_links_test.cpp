#include "launcher/channel_links.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "deployment.h"
#include "launcher/channel_id.h"
#include "launcher/tests/expected_channels.h"

namespace {

constexpr launcher::LinkKind kAllKinds[] = {launcher::lkSite, launcher::lkPay, launcher::lkService,
                                            launcher::lkForum};

const std::wstring kScriptTail =
    L"','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');";

TEST(LinkScript, FeaturesText) {
  EXPECT_EQ(std::wstring(launcher::LinkWindowFeatures),
            L"channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes");
}

TEST(LinkScript, InsertsTheUrlUnchanged) {
  EXPECT_EQ(launcher::LinkScript(L"http://a.example/forum.php?mod=forumdisplay&fid=1376"),
            L"window.open('http://a.example/forum.php?mod=forumdisplay&fid=1376','_blank',"
            L"'channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');");
}

TEST(ChannelLinkScript, EveryRowAndKind) {
  const auto expected = ExpectedChannelRows();
  for (int32_t channel = 0; channel < static_cast<int32_t>(expected.size()); ++channel) {
    for (const launcher::LinkKind kind : kAllKinds) {
      SCOPED_TRACE(testing::Message() << "row " << channel << " kind " << kind);
      const std::wstring& url = expected[static_cast<std::size_t>(channel)].links[kind];
      const auto script = launcher::ChannelLinkScript(channel, kind);
      if (url.empty()) {
        EXPECT_FALSE(script.has_value());
      } else {
        ASSERT_TRUE(script.has_value());
        EXPECT_EQ(*script, std::wstring(L"window.open('").append(url).append(kScriptTail));
      }
    }
  }
}

TEST(ChannelLinkScript, TestRowAndUnknownChannelsRunNothing) {
  for (const int32_t channel : {0, -1, 12, INT32_MIN, INT32_MAX}) {
    for (const launcher::LinkKind kind : kAllKinds) {
      EXPECT_FALSE(launcher::ChannelLinkScript(channel, kind).has_value())
          << channel << " " << kind;
    }
  }
}

TEST(ChannelLinkScript, ShippedForumButton) {
  const std::wstring expected =
      std::wstring(L"window.open('http://") + QV_HOST_9_FORUM +
      L"/forum-1488-1.html','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,"
      L"titlebar=no,scrollbars=yes');";
  EXPECT_EQ(launcher::ChannelLinkScript(ChannelId, launcher::lkForum), expected);
}

TEST(ChannelLinkScript, RowElevenSiteInsertsTheBareHost) {
  EXPECT_EQ(launcher::ChannelLinkScript(11, launcher::lkSite),
            std::wstring(L"window.open('http://" QV_HOST_11_SITE) + kScriptTail);
}

}  // namespace
