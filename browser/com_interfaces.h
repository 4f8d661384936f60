#pragma once
// QueryInterface for the host's own COM objects, from a table of the
// interfaces each answers for.
//
// Interface identifiers are written __uuidof(I) throughout the browser
// layer: each is then one constant of its own, where the IID_ names of the
// system's uuid library bring in an object holding hundreds of them, and the
// shipped executable has a size budget.

#include <unknwn.h>

#include <cstddef>

namespace browser {

struct ComInterface {
  const IID* iid;
  IUnknown* object;  // the object seen as that interface
};

// Hands out, with a reference added, the entry whose interface is `iid`.
template <std::size_t N>
HRESULT QueryInterfaceFrom(const ComInterface (&table)[N], REFIID iid, void** out) noexcept {
  if (out == nullptr) return E_POINTER;
  for (const ComInterface& entry : table) {
    if (IsEqualIID(iid, *entry.iid) != FALSE) {
      entry.object->AddRef();
      *out = entry.object;
      return S_OK;
    }
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

}  // namespace browser
