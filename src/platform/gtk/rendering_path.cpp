// How a transparent page is drawn.
#include "platform/gtk/rendering_path.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "support/developer_switches.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {

RenderingChoice choose_rendering(bool compositor, bool hardware_gl,
                                 std::optional<RenderingPath> forced) {
  if (forced) {
    // The software path leaves stale pixels wherever the page turns
    // transparent again, so it always gets the opaque backdrop.
    const bool software = *forced == RenderingPath::Software;
    return {*forced, software || !compositor, !software && !hardware_gl};
  }
  // Without a compositor the window cannot be see-through anyway: an opaque
  // page over a capture on the software path costs a quarter of the CPU of
  // the composited one and is correct.
  if (!compositor) return {RenderingPath::Software, true, false};
  // Measured without a GPU (llvmpipe, 1920x1080, drawing at 125 moves/s):
  // CPU raster with damage-only compositing took ~420 % CPU to ~175 % and
  // pointer-to-screen latency from ~70 to ~46 ms.
  return {RenderingPath::Composited, false, !hardware_gl};
}

bool desktop_shows_behind_fullscreen(std::string_view window_manager) {
  static constexpr std::string_view kCurtained[] = {"Weston WM"};
  for (std::string_view name : kCurtained) {
    if (window_manager == name) return false;
  }
  return true;
}

EngineChoice choose_engine(bool hardware_gl) {
  // Measured without a GPU (Xvfb, llvmpipe, 1920x1080, drawing at 125
  // moves/s): Skia on the CPU took pointer-to-screen latency to 0.72-0.84x
  // and PSS to 0.75-0.82x; the blur cost a quarter of every frame.
  if (!hardware_gl) return {.skia_cpu = true, .backdrop_blur = false};
  return {};
}

namespace {

std::vector<std::string>& variables_set() {
  static std::vector<std::string> names;
  return names;
}

// A value set by hand (or by a benchmark's A/B run) wins.
void set_unless_set(const char* name, const char* value) {
  if (std::getenv(name)) return;
  setenv(name, value, 0);
  if (std::find(variables_set().begin(), variables_set().end(), name) == variables_set().end())
    variables_set().emplace_back(name);
}

}  // namespace

const std::vector<std::string>& engine_variables_set() { return variables_set(); }

void apply_engine_environment(const EngineChoice& choice) {
  if (choice.skia_cpu) set_unless_set("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
  // Every collection of the script engine a full one. With young-object
  // collections only, the engine ran one full collection in four minutes
  // of drawing, and the page's dead objects that had lived through one
  // collection kept what they hold in the engine (bitmaps of 4 MiB and
  // more among it) until then: the web process grew by tens of MiB an
  // hour, clears or not. The page's script heap is about 30 MiB, so a full
  // collection costs little more than a young one.
  set_unless_set("JSC_useGenerationalGC", "false");
}

std::optional<RenderingPath> parse_rendering_path(std::string_view text) {
  if (text == "composited") return RenderingPath::Composited;
  if (text == "software") return RenderingPath::Software;
  return std::nullopt;
}

bool hardware_gl_present() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

std::optional<RenderingPath> forced_rendering_path() {
  auto value = developer_switch("VELLUMIO_RENDERING");
  if (!value || value->empty()) return std::nullopt;
  auto path = parse_rendering_path(*value);
  if (!path) write_stderr_line("VELLUMIO_RENDERING=" + *value, " ignored: composited or software");
  return path;
}

}  // namespace vellumio::platform::gtk
