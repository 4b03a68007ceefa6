// A second X client for end-to-end tests: grabs one accelerator on the root
// window, prints "grabbed" (or the failure) and holds the grab until its
// standard input closes.
#include "platform/gtk/accelerator_keys.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ACCELERATOR\n", argv[0]);
    return 2;
  }
  auto combination = vellumio::platform::gtk::parse_accelerator(argv[1]);
  if (!combination) {
    std::printf("refused: %s\n", combination.error().c_str());
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::printf("refused: no display\n");
    return 1;
  }
  const KeyCode keycode = XKeysymToKeycode(display, combination.value().keysym);
  XGrabKey(display, keycode, combination.value().modifiers, DefaultRootWindow(display), False,
           GrabModeAsync, GrabModeAsync);
  XSync(display, False);  // the grab is in place before anyone is told
  std::printf("grabbed\n");
  std::fflush(stdout);
  while (std::fgetc(stdin) != EOF) {
  }
  XCloseDisplay(display);
  return 0;
}
