#pragma once
// Owners of system handles that one call frees: a kernel object, an icon, a
// GDI object, a memory device context, a window, a registry key. One template, so that every
// kind moves, resets and releases the same way; the traits say what an empty
// handle is and how the system takes it back.

#include <windows.h>

namespace tk {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return Traits::Valid(handle_); }

  // Hands the handle over; the owner is empty afterwards.
  Handle Release() {
    Handle handle = handle_;
    handle_ = Traits::Empty();
    return handle;
  }
  void Reset(Handle handle = Traits::Empty()) {
    if (Traits::Valid(handle_)) Traits::Free(handle_);
    handle_ = handle;
  }
  // For the system's out-parameters: frees what is held and hands out the slot.
  Handle* Put() {
    Reset();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::Empty();
};

// Kernel objects: CreateFile answers INVALID_HANDLE_VALUE where most others
// answer null, so both count as empty.
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Free(Handle handle) { CloseHandle(handle); }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

// Handles for which null is empty, freed by one function of the system.
template <typename H, auto FreeFunction>
struct NullEmptyTraits {
  using Handle = H;
  static Handle Empty() { return nullptr; }
  static bool Valid(Handle handle) { return handle != nullptr; }
  static void Free(Handle handle) { FreeFunction(handle); }
};

// Icons and cursors loaded or created by this process (not shared ones).
using IconHandle = UniqueHandle<NullEmptyTraits<HICON, &DestroyIcon>>;

// Pens, brushes, fonts, bitmaps and regions, typed so that Get() needs no cast.
template <typename H>
using GdiObject = UniqueHandle<NullEmptyTraits<H, &DeleteObject>>;

// Device contexts made by CreateCompatibleDC or CreateDC. A window's own DC is
// released, not deleted: see WindowDc.
using MemoryDc = UniqueHandle<NullEmptyTraits<HDC, &DeleteDC>>;

// Windows created outside the toolkit's controls (which destroy their own).
using WindowHandle = UniqueHandle<NullEmptyTraits<HWND, &DestroyWindow>>;

// Registry keys opened or created by this process (not the predefined roots).
using RegistryKey = UniqueHandle<NullEmptyTraits<HKEY, &RegCloseKey>>;

}  // namespace tk
