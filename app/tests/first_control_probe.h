#pragma once
// A look at the machine at the moment start-up makes its first browser
// control, through an engine that calls the test back then.

namespace app::test_support {

// Defined by the test program; called once, before the first control exists.
void AtFirstBrowserControl();

}  // namespace app::test_support
