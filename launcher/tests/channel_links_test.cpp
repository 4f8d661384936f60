/*
 * Checks ChannelLinkScript against the requirements in channel_requirements.h. Every button of
 * rows 1 to 11 must open a page on its own deployment host, and the written-out rows must match
 * exactly. Row 0 and numbers outside the table must give no script, and the built channel must
 * open row 9's pages. Scripts are taken apart with kScriptHead and kScriptTail, the fixed text
 * that LinkScript puts around the URL.
 */
#include "launcher/channel_links.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "deployment.h"
#include "launcher/channel_id.h"
#include "launcher/tests/channel_requirements.h"

namespace {

constexpr launcher::LinkKind kAllKinds[] = {launcher::lkSite, launcher::lkPay, launcher::lkService,
                                            launcher::lkForum};

// Head and tail are kept separate so a test can isolate the URL between them and check it on its
// own.
const std::wstring kScriptHead = L"window.open('";
const std::wstring kScriptTail =
    L"','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');";

TEST(LinkScript, InsertsTheUrlUnchanged) {
  EXPECT_EQ(launcher::LinkScript(L"http://a.example/forum.php?mod=forumdisplay&fid=1376"),
            L"window.open('http://a.example/forum.php?mod=forumdisplay&fid=1376','_blank',"
            L"'channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes');");
}

// Every button of rows 1 to 11 opens a page, and the page is on the host the
// deployment gives that row's link of that kind, behind the scheme the
// requirements give it.
TEST(ChannelLinkScript, EveryChannelsButtonOpensAPageOnItsLinksHost) {
  // Row 0 is left out here because its links are empty; TestRowAndUnknownChannelsRunNothing covers
  // it.
  for (int32_t channel = 1; channel <= 11; ++channel) {
    for (const launcher::LinkKind kind : kAllKinds) {
      SCOPED_TRACE(testing::Message() << "row " << channel << " kind " << kind);
      const auto script = launcher::ChannelLinkScript(channel, kind);
      ASSERT_TRUE(script.has_value());
      const launcher::test_support::UrlField field = launcher::test_support::FieldOf(kind);
      const std::wstring start =
          kScriptHead + std::wstring(launcher::test_support::Scheme(channel, field)) + L"://" +
          std::wstring(launcher::test_support::DeploymentHost(channel, field));
      EXPECT_TRUE(script->starts_with(start));
      EXPECT_TRUE(script->ends_with(kScriptTail));
      // This guards the substr below: for a script shorter than head plus tail, the unsigned
      // length would wrap around.
      ASSERT_GE(script->size(), start.size() + kScriptTail.size());
      const std::wstring_view afterHost = std::wstring_view(*script).substr(
          start.size(), script->size() - start.size() - kScriptTail.size());
      // Row 11's site link is the bare host, so nothing follows it. Every other link has a path
      // that starts with "/".
      if (channel == 11 && kind == launcher::lkSite) {
        EXPECT_TRUE(afterHost.empty());
      } else {
        EXPECT_TRUE(afterHost.starts_with(L"/"));
      }
    }
  }
}

TEST(ChannelLinkScript, TheRowsSingledOutOpenTheirPages) {
  for (const int32_t channel : launcher::test_support::kWrittenOutRows) {
    const auto row = launcher::test_support::WrittenOutRow(channel);
    ASSERT_TRUE(row.has_value());
    for (const launcher::LinkKind kind : kAllKinds) {
      SCOPED_TRACE(testing::Message() << "row " << channel << " kind " << kind);
      const std::wstring& url = row->links[kind];
      const auto script = launcher::ChannelLinkScript(channel, kind);
      // An empty expected link, as in row 0, must give no script rather than a window.open of an
      // empty URL.
      if (url.empty()) {
        EXPECT_FALSE(script.has_value());
      } else {
        EXPECT_EQ(script, kScriptHead + url + kScriptTail);
      }
    }
  }
}

TEST(ChannelLinkScript, TestRowAndUnknownChannelsRunNothing) {
  // INT32_MIN and INT32_MAX probe the range check at both ends of int32_t, and -1 and 12 sit just
  // outside the table.
  for (const int32_t channel : {0, -1, 12, INT32_MIN, INT32_MAX}) {
    for (const launcher::LinkKind kind : kAllKinds) {
      EXPECT_FALSE(launcher::ChannelLinkScript(channel, kind).has_value())
          << channel << " " << kind;
    }
  }
}

// This program is built with the channel number of the shipped build (see
// launcher/CMakeLists.txt): its four buttons open row 9's pages.
TEST(ChannelLinkScript, TheShippedChannelsButtonsOpenRowNinesPages) {
  const auto rowNine = launcher::test_support::WrittenOutRow(9);
  ASSERT_TRUE(rowNine.has_value());
  for (const launcher::LinkKind kind : kAllKinds) {
    // Comparing with row 9's written-out links makes any change to kBuildChannelId or to row 9's
    // links fail here.
    EXPECT_EQ(launcher::ChannelLinkScript(kBuildChannelId, kind),
              kScriptHead + rowNine->links[kind] + kScriptTail)
        << "kind " << kind;
  }
}

// QV_HOST_11_SITE has to be a string literal for this concatenation to compile. The expected
// script has nothing between the host and kScriptTail.
TEST(ChannelLinkScript, RowElevenSiteInsertsTheBareHost) {
  EXPECT_EQ(launcher::ChannelLinkScript(11, launcher::lkSite),
            std::wstring(L"window.open('http://" QV_HOST_11_SITE) + kScriptTail);
}

}  // namespace
