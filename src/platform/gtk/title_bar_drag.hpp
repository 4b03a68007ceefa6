// Moving an undecorated window by dragging the page's title bar.
#pragma once

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace vellumio::platform::gtk {

// Listens for the injected script's drag requests on `manager` and starts a
// window-manager move of the view's window from the last button press the
// view saw. The state lives as long as the view.
void enable_title_bar_drag(WebKitWebView* view, WebKitUserContentManager* manager);

}  // namespace vellumio::platform::gtk
