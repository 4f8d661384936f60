#pragma once
// GDK's key symbols as the vocabulary's virtual-key codes, so that the
// message filters read the same numbers on every platform.

#include <cstdint>

namespace tk::gtk {

// The virtual-key code of a GDK key symbol; 0 for keys the vocabulary has no
// code for.
std::uintptr_t VirtualKeyFromKeyval(unsigned keyval);

}  // namespace tk::gtk
