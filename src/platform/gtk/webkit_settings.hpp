// Every WebKit setting the program chooses, in one place.
#pragma once

typedef struct _WebKitSettings WebKitSettings;
typedef struct _WebKitWebContext WebKitWebContext;

namespace vellumio::platform::gtk {

// Process-wide choices, made once on the shared web context.
void apply_context_settings(WebKitWebContext* context);
// A new settings object for one web view (caller owns the reference).
// `transparent`: the page shows what lies behind its window.
WebKitSettings* new_web_view_settings(bool transparent);
// WebKit features named in VELLUMIO_WEBKIT_FEATURES ("Name=0,Other=1"), in
// end-to-end builds only; nothing in release builds.
void apply_feature_experiments(WebKitSettings* settings);

}  // namespace vellumio::platform::gtk
