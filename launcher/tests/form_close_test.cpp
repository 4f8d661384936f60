// The launcher's close button ends the message loop: a program of its own,
// since nothing runs after it.

#include <gtest/gtest.h>

#include "controls/MyImage.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "tests/support/message_pump.h"
#include "toolkit/application.h"

namespace {

TEST(LauncherClose, TheCloseButtonEndsTheMessageLoop) {
  ASSERT_FALSE(tk::Application->Terminated());
  launcher::test_support::ClickAt(Form1->Panel_CloseBtn->Handle(), 18, 18);

  // Not at once: the loop ends when it takes the quit message.
  EXPECT_FALSE(tk::Application->Terminated());
  EXPECT_TRUE(tk::Application->IsDestroying());
  EXPECT_TRUE(Form1->IsDestroying());
  EXPECT_TRUE(Form1->GraphicControl11->IsDestroying());
  support::PumpUntil([] { return tk::Application->Terminated(); });
  EXPECT_TRUE(tk::Application->Terminated());
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

}  // namespace
