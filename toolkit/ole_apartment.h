#pragma once
// The calling thread as an OLE single-threaded apartment, for as long as the
// owner lives.

#include <windows.h>

#include <ole2.h>

#include "toolkit/exception.h"

namespace tk {

class OleApartment {
 public:
  // Raises EOleError when the thread cannot be made an apartment.
  OleApartment() {
    const HRESULT status = OleInitialize(nullptr);
    if (FAILED(status))
      throw EOleError(L"Cannot initialise OLE on the user-interface thread", status);
  }
  ~OleApartment() { OleUninitialize(); }
  OleApartment(const OleApartment&) = delete;
  OleApartment& operator=(const OleApartment&) = delete;
};

}  // namespace tk
