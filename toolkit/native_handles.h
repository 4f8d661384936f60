#pragma once
// The system's objects behind the toolkit's own: Win32 handles and message
// words on Windows, GTK widgets and cairo contexts elsewhere. Units above the
// toolkit hold them only as opaque values.

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
// GTK's and cairo's own declarations, without their headers.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
typedef struct _GtkWidget GtkWidget;
// NOLINTNEXTLINE(bugprone-reserved-identifier)
typedef struct _cairo cairo_t;
#endif

namespace tk {

#if defined(_WIN32)
using NativeWindow = HWND;
using NativeSurface = HDC;
using TColorRef = COLORREF;
using MessageWParam = WPARAM;
using MessageLParam = LPARAM;
using MessageResult = LRESULT;
#else
using NativeWindow = GtkWidget*;
using NativeSurface = cairo_t*;
// 0x00BBGGRR, the byte order Windows gives colours.
using TColorRef = std::uint32_t;
using MessageWParam = std::uintptr_t;
using MessageLParam = std::intptr_t;
using MessageResult = std::intptr_t;
#endif

}  // namespace tk
