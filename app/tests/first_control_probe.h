#pragma once
// A look at the machine at the moment start-up makes its first browser
// control, through an engine that calls the test back then.

namespace formtest {

// Defined by the test program; called once, before the first control exists.
void AtFirstBrowserControl();

}  // namespace formtest
