// Entry point of the test programs that drive the scripted browser: the
// thread is an OLE single-threaded apartment, as the user-interface thread is.

#include <windows.h>

#include <ole2.h>

#include <gtest/gtest.h>

namespace {

class OleApartment {
 public:
  OleApartment() : status_(OleInitialize(nullptr)) {}
  OleApartment(const OleApartment&) = delete;
  OleApartment& operator=(const OleApartment&) = delete;
  ~OleApartment() {
    if (SUCCEEDED(status_)) OleUninitialize();
  }
  bool Ready() const { return SUCCEEDED(status_); }

 private:
  HRESULT status_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const OleApartment apartment;
  if (!apartment.Ready()) return 2;
  return RUN_ALL_TESTS();
}
