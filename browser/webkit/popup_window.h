#pragma once
// A page's window.open on WebKitGTK: a window of its own around a view
// related to the opener's, placed and sized as the page asked, closed when
// the page closes it.

#include <webkit2/webkit2.h>

namespace browser {

// The new view for WebKit's "create" signal (a floating reference, as the
// signal wants); its window appears once WebKit says it is ready to show.
GtkWidget* CreatePopupView(WebKitWebView* opener);

}  // namespace browser
