// The timed half of the latency benchmark: drives the pointer and keyboard
// with XTest on $DISPLAY and reads screen pixels back (XShm when the server
// has it, else XGetImage), and prints one JSON object on stdout. It knows
// nothing of the program under test; bench/latency/run.mjs starts that and
// reads /proc. Durations are from the request leaving this process to the
// first read that shows the change, so they include one screen read.
//
//   probe latency  [--x X --y Y --step S --moves N --discard K --timeout-ms T]
//   probe draw     [--seconds S --rate R]           one stroke, pen held down; counts
//                                                   the frames the window under it shows
//   probe strokes  [--count N]                      short strokes, quickly
//   probe toggle   --keys Control_L+Shift_L+d [--count N --x X --y Y]
//   probe keys     --keys Control_L+l                 one press of a key chord
//   probe release                                   buttons and keys up
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

double now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void sleep_ms(double ms) {
  if (ms <= 0) return;
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(std::fmod(ms, 1000.0) * 1e6)};
  nanosleep(&ts, nullptr);
}

void sleep_until_ms(double deadline) {
  const double left = deadline - now_ms();
  sleep_ms(left);
}

// Reads one small rectangle of the root window, again and again.
class ScreenRect {
 public:
  ScreenRect(Display* dpy, int size) : dpy_(dpy), size_(size) {
    const int screen = DefaultScreen(dpy);
    root_ = RootWindow(dpy, screen);
    if (XShmQueryExtension(dpy)) {
      image_ = XShmCreateImage(dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap,
                               nullptr, &shm_, size, size);
      if (image_) {
        shm_.shmid = shmget(IPC_PRIVATE, image_->bytes_per_line * image_->height, IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        XShmAttach(dpy, &shm_);
        XSync(dpy, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // freed once both sides detach
      }
    }
  }
  ~ScreenRect() {
    if (image_) {
      XShmDetach(dpy_, &shm_);
      XDestroyImage(image_);
      shmdt(shm_.shmaddr);
    }
  }

  // The pixels of the size×size square centred on (x, y), as bytes.
  std::string read(int x, int y) {
    const int left = std::clamp(x - size_ / 2, 0, DisplayWidth(dpy_, DefaultScreen(dpy_)) - size_);
    const int top = std::clamp(y - size_ / 2, 0, DisplayHeight(dpy_, DefaultScreen(dpy_)) - size_);
    if (image_) {
      XShmGetImage(dpy_, root_, image_, left, top, AllPlanes);
      return std::string(image_->data, image_->bytes_per_line * image_->height);
    }
    XImage* img = XGetImage(dpy_, root_, left, top, size_, size_, AllPlanes, ZPixmap);
    std::string bytes(img->data, img->bytes_per_line * img->height);
    XDestroyImage(img);
    return bytes;
  }

  // The centre pixel of the last read square as 0xRRGGBB (24-bit TrueColor).
  static unsigned long centre(const std::string& bytes, int size) {
    const std::size_t at = (static_cast<std::size_t>(size / 2) * size + size / 2) * 4;
    unsigned long v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v & 0xffffff;
  }

 private:
  Display* dpy_;
  int size_;
  Window root_{};
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
};

struct Args {
  std::map<std::string, std::string> values;
  double num(const std::string& key, double fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : std::atof(it->second.c_str());
  }
  std::string text(const std::string& key, const std::string& fallback) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  }
};

std::string json_list(const std::vector<double>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%.3f", i ? "," : "", values[i]);
    out += buf;
  }
  return out + "]";
}

void move(Display* dpy, int x, int y) {
  XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
  XFlush(dpy);
}

void button(Display* dpy, bool down) {
  XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
  XFlush(dpy);
}

// Polls the square at (x, y) until it differs from `before`; the time from
// `sent` to that read, or -1 after `timeout` ms.
double wait_change(ScreenRect& rect, int x, int y, const std::string& before, double sent,
                   double timeout) {
  while (true) {
    const double at = now_ms();
    if (rect.read(x, y) != before) return now_ms() - sent;
    if (at - sent > timeout) return -1;
    sleep_ms(0.25);  // leave the server time to do the work being measured
  }
}

// Pen held down, one step at a time along a horizontal line; after each step
// the square around the new pointer position is polled until it changes. The
// first moves after the first visible change are thrown away (the stroke is
// still being set up), and so are moves before it (the page may still load).
int latency(Display* dpy, const Args& args) {
  const int step = static_cast<int>(args.num("step", 6));
  const int moves = static_cast<int>(args.num("moves", 30));
  const int discard = static_cast<int>(args.num("discard", 5));
  const double timeout = args.num("timeout-ms", 500);
  const double gap = args.num("gap-ms", 20);
  int x = static_cast<int>(args.num("x", 300));
  int y = static_cast<int>(args.num("y", 600));
  ScreenRect rect(dpy, 7);

  // Until the program draws at all (up to ~20 s): a page that is still
  // loading shows nothing, and may miss a press, so each try presses anew.
  const double ready_from = now_ms();
  bool ready = false;
  while (!ready && now_ms() - ready_from < 20000) {
    move(dpy, x, y);
    sleep_ms(gap);
    button(dpy, true);
    for (int i = 0; i < 5 && !ready; ++i) {
      x += step;
      const std::string before = rect.read(x, y);
      const double sent = now_ms();
      move(dpy, x, y);
      ready = wait_change(rect, x, y, before, sent, timeout) >= 0;
      sleep_ms(gap);
    }
    if (!ready) {
      button(dpy, false);
      sleep_ms(200);
    }
  }
  const double ready_ms = now_ms() - ready_from;

  std::vector<double> samples;
  int misses = 0;
  for (int i = 0; ready && i < discard + moves; ++i) {
    x += step;
    const std::string before = rect.read(x, y);
    const double sent = now_ms();
    move(dpy, x, y);
    double took = wait_change(rect, x, y, before, sent, timeout);
    if (i >= discard) {
      if (took < 0) ++misses;
      samples.push_back(took < 0 ? timeout : took);
    }
    sleep_ms(gap);
  }
  button(dpy, false);
  std::printf("{\"ready\":%s,\"ready_ms\":%.1f,\"samples\":%s,\"misses\":%d}\n",
              ready ? "true" : "false", ready_ms, json_list(samples).c_str(), misses);
  return ready ? 0 : 1;
}

// A point of a path that sweeps the middle of the screen left and right,
// wavy, a little lower on every sweep.
void sweep_point(int i, int& x, int& y) {
  const int left = 300, right = 1700, step = 8;
  const int per_sweep = (right - left) / step;
  const int sweep = i / per_sweep, along = i % per_sweep;
  x = sweep % 2 == 0 ? left + along * step : right - along * step;
  y = 240 + (sweep * 37) % 660 + static_cast<int>(30 * std::sin(i / 9.0));
}

// One continuous stroke at `rate` pointer moves per second for `seconds`,
// paced on absolute times so a slow program does not slow the input.
// Frames: how often the top-level window under the stroke's start is drawn
// into (X damage going from none to some, taken between two moves), -1
// without the damage extension. What the program draws per frame is the
// same whatever the machine's load; how many frames it draws is not.
int draw(Display* dpy, const Args& args) {
  const double seconds = args.num("seconds", 10);
  const double rate = args.num("rate", 125);
  int x, y;
  sweep_point(0, x, y);
  move(dpy, x, y);
  sleep_ms(20);
  int damage_event = 0, damage_error = 0;
  Damage damage = 0;
  Window root_return = 0, child = 0;
  int root_x, root_y, win_x, win_y;
  unsigned mask;
  if (XDamageQueryExtension(dpy, &damage_event, &damage_error) &&
      XQueryPointer(dpy, DefaultRootWindow(dpy), &root_return, &child, &root_x, &root_y, &win_x,
                    &win_y, &mask) &&
      child != 0)
    damage = XDamageCreate(dpy, child, XDamageReportNonEmpty);
  XSync(dpy, False);
  long frames = 0;
  const auto take_frames = [&] {
    while (damage && XPending(dpy)) {
      XEvent event;
      XNextEvent(dpy, &event);
      if (event.type == damage_event + XDamageNotify) {
        ++frames;
        XDamageSubtract(dpy, damage, None, None);
      }
    }
  };
  button(dpy, true);
  const double start = now_ms();
  const int total = static_cast<int>(seconds * rate);
  for (int i = 1; i <= total; ++i) {
    sleep_until_ms(start + i * 1000.0 / rate);
    take_frames();
    sweep_point(i, x, y);
    move(dpy, x, y);
  }
  const double elapsed = now_ms() - start;
  button(dpy, false);
  XSync(dpy, False);
  take_frames();
  if (damage) XDamageDestroy(dpy, damage);
  std::printf("{\"moves\":%d,\"elapsed_ms\":%.1f,\"frames\":%ld}\n", total, elapsed,
              damage ? frames : -1L);
  return 0;
}

// `count` short strokes (down, two moves, up) laid out on a grid, `event-ms`
// between the events of a stroke and `gap-ms` between strokes, paced on
// absolute times.
int strokes(Display* dpy, const Args& args) {
  const int count = static_cast<int>(args.num("count", 2000));
  const double event_ms = args.num("event-ms", 2);
  const double gap_ms = args.num("gap-ms", 2);
  const double start = now_ms();
  const int columns = (1700 - 300) / 28;
  const int rows = (950 - 240) / 24;
  double at = start;
  auto next = [&](double ms) {
    at += ms;
    sleep_until_ms(at);
  };
  for (int i = 0; i < count; ++i) {
    const int cell = i % (columns * rows);
    const int x = 300 + (cell % columns) * 28 + (i / (columns * rows)) * 5;
    const int y = 240 + (cell / columns) * 24 + (i / (columns * rows)) * 4;
    move(dpy, x, y);
    next(event_ms);
    button(dpy, true);
    next(event_ms);
    move(dpy, x + 8, y + 6);
    next(event_ms);
    move(dpy, x + 16, y + 2);
    next(event_ms);
    button(dpy, false);
    next(gap_ms);
  }
  XSync(dpy, False);
  std::printf("{\"strokes\":%d,\"elapsed_ms\":%.1f}\n", count, now_ms() - start);
  return 0;
}

std::vector<KeyCode> keycodes(Display* dpy, const std::string& keys) {
  std::vector<KeyCode> codes;
  std::size_t from = 0;
  while (from <= keys.size()) {
    std::size_t plus = keys.find('+', from);
    if (plus == std::string::npos) plus = keys.size();
    const std::string name = keys.substr(from, plus - from);
    const KeySym sym = XStringToKeysym(name.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (code == 0) {
      std::fprintf(stderr, "probe: no key code for %s\n", name.c_str());
      return {};
    }
    codes.push_back(code);
    from = plus + 1;
  }
  return codes;
}

void press_keys(Display* dpy, const std::vector<KeyCode>& codes) {
  for (KeyCode code : codes) XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it)
    XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
  XFlush(dpy);
}

bool near_colour(unsigned long a, unsigned long b) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    if (std::abs(da) > 12) return false;
  }
  return true;
}

// Inks a known pixel with a short stroke, then presses the show/hide
// shortcut `count` times each way, timing key press → the pixel leaves the
// ink colour (hidden) and → it shows the ink colour again (shown).
int toggle(Display* dpy, const Args& args) {
  const auto codes = keycodes(dpy, args.text("keys", "Control_L+Shift_L+d"));
  if (codes.empty()) return 2;
  const int count = static_cast<int>(args.num("count", 6));
  const double timeout = args.num("timeout-ms", 1500);
  const int x = static_cast<int>(args.num("x", 1100));
  const int y = static_cast<int>(args.num("y", 140));
  ScreenRect rect(dpy, 1);

  const unsigned long background = ScreenRect::centre(rect.read(x, y), 1);
  move(dpy, x - 100, y);
  sleep_ms(30);
  button(dpy, true);
  for (int dx = -96; dx <= 100; dx += 4) {
    sleep_ms(8);
    move(dpy, x + dx, y);
  }
  sleep_ms(30);
  button(dpy, false);
  move(dpy, x, y + 200);  // keep the pointer off the pixel
  sleep_ms(500);
  const unsigned long ink = ScreenRect::centre(rect.read(x, y), 1);
  if (near_colour(ink, background)) {
    std::printf("{\"error\":\"the stroke did not ink (%d,%d): #%06lx\"}\n", x, y, ink);
    return 1;
  }

  // Each press flips what is seen now, so one press the program missed
  // does not put the rest out of step.
  std::vector<double> hide, show;
  int misses = 0;
  for (int i = 0; i < count * 3 && (hide.size() < static_cast<std::size_t>(count) ||
                                    show.size() < static_cast<std::size_t>(count));
       ++i) {
    const bool hiding = near_colour(ScreenRect::centre(rect.read(x, y), 1), ink);
    const double sent = now_ms();
    press_keys(dpy, codes);
    double took = -1;
    while (now_ms() - sent < timeout) {
      const bool inked = near_colour(ScreenRect::centre(rect.read(x, y), 1), ink);
      if (inked != hiding) {
        took = now_ms() - sent;
        break;
      }
      sleep_ms(0.25);
    }
    if (took < 0) {
      ++misses;
      took = timeout;
    }
    (hiding ? hide : show).push_back(took);
    // Settle, with a little jitter so presses do not lock onto a frame clock.
    sleep_ms(200 + (i * 37) % 50);
  }
  // Leave it shown, as it was found.
  if (!near_colour(ScreenRect::centre(rect.read(x, y), 1), ink)) {
    press_keys(dpy, codes);
    const double sent = now_ms();
    while (now_ms() - sent < timeout && !near_colour(ScreenRect::centre(rect.read(x, y), 1), ink))
      sleep_ms(1);
  }
  std::printf("{\"ink\":\"#%06lx\",\"hide\":%s,\"show\":%s,\"misses\":%d}\n", ink,
              json_list(hide).c_str(), json_list(show).c_str(), misses);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s latency|draw|strokes|toggle|release [--key value]...\n",
                 argv[0]);
    return 2;
  }
  Args args;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strncmp(argv[i], "--", 2) != 0) return 2;
    args.values[argv[i] + 2] = argv[i + 1];
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "probe: cannot open display\n");
    return 2;
  }
  int event, error, major, minor;
  if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "probe: no XTest on this display\n");
    return 2;
  }
  const std::string what = argv[1];
  int code = 2;
  if (what == "latency")
    code = latency(dpy, args);
  else if (what == "draw")
    code = draw(dpy, args);
  else if (what == "strokes")
    code = strokes(dpy, args);
  else if (what == "toggle")
    code = toggle(dpy, args);
  else if (what == "keys") {
    const auto codes = keycodes(dpy, args.text("keys", ""));
    if (!codes.empty()) {
      press_keys(dpy, codes);
      XSync(dpy, False);
      std::printf("{\"pressed\":true}\n");
      code = 0;
    }
  } else if (what == "release") {
    button(dpy, false);
    code = 0;
  }
  std::fflush(stdout);
  XCloseDisplay(dpy);
  return code;
}
