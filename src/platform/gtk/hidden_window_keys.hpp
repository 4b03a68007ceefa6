// Key events that WebKit hands back to a window that was hidden meanwhile.
#pragma once

namespace vellumio::platform::gtk {

// Main thread, after GTK is initialised; later calls do nothing.
//
// WebKit passes each key press to the page and, when the page does not
// handle it, sets a "forward the next key event" mark on the view and sends
// the same event through GTK again, expecting it back at once. A page that
// hides its own window from a key handler (Escape twice on the overlay)
// hides it before that happens; GTK then drops the event because its window
// is no longer viewable, the mark stays, and the first key press after the
// window is shown again is forwarded to GTK instead of the page (only its
// release reaches the page). This hands such an event to the view directly,
// so the mark is used up while the window is hidden.
void deliver_keys_to_hidden_views();

}  // namespace vellumio::platform::gtk
