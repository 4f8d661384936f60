// Entry point of the test programs that drive the scripted browser: the
// thread is an OLE single-threaded apartment, as the user-interface thread is.

#include <gtest/gtest.h>

#include "toolkit/ole_apartment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  try {
    const tk::OleApartment apartment;
    return RUN_ALL_TESTS();
  } catch (const tk::EOleError&) {
    return 2;
  }
}
