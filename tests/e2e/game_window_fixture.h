#pragma once
// The program run up to the game page, which the checks of the game window
// and those of its tray icon start from.

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/probe_client.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {

inline const std::string kGamePath = "/game.html?server=1";

class GameWindowTest : public testing::Test {
 protected:
  explicit GameWindowTest(const std::wstring& program = QuorvalePath()) : run_(program) {}

  void SetUp() override {
    run_.WaitUntilStarted();
    size_t before = portal_.Count("GET", kGamePath);
    run_.HandOff(PortalUrl(L"/game.html?server=1"));
    portal_.WaitForCount("GET", kGamePath, before + 1, kStartTimeout);
  }

  QuorvaleRun run_;
  PortalLog portal_;
};

}  // namespace e2e
