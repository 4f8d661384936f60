#pragma once
// The references to stand-in browsers' objects held outside them, as a test
// found them: a handler or routine that keeps one, or gives one back too
// often, shows when the test checks the balance again.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "browser/testing/scripted_browser.h"

namespace app::test_support {

class ReferenceBalance {
 public:
  ReferenceBalance(std::initializer_list<const browser::ScriptedBrowser*> browsers) {
    for (const browser::ScriptedBrowser* browser : browsers) {
      found_.push_back({browser, {browser->LiveReferences(), browser->OverReleases()}});
    }
  }

  void Expect() const {
    for (const auto& [browser, counts] : found_) {
      EXPECT_EQ(browser->LiveReferences(), counts.first) << "a reference was kept";
      EXPECT_EQ(browser->OverReleases(), counts.second) << "a reference was released too often";
    }
  }

 private:
  std::vector<std::pair<const browser::ScriptedBrowser*, std::pair<long, long>>> found_;
};

}  // namespace app::test_support
