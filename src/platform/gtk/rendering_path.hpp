// How a transparent page is drawn: WebKit's composited path, or its software
// path over an opaque still picture of the screen (the backdrop). One rule,
// retuned here when measurements say so. Pure; std only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumio::platform::gtk {

enum class RenderingPath { Composited, Software };

struct RenderingChoice {
  RenderingPath path = RenderingPath::Composited;
  // The page shows a capture of the screen under it instead of the live
  // desktop: without a compositor nothing can show through the window.
  bool backdrop = false;
  // The composited path without a GPU: Mesa's software GL would rasterise
  // every canvas and layer and recomposite the whole window each frame, so
  // layers and canvases are drawn on the CPU and only damaged regions are
  // composited.
  bool cpu_raster = false;
  bool operator==(const RenderingChoice&) const = default;
};

// Whether the desktop shows through the transparent parts of a fullscreen
// window under this window manager (its _NET_WM_NAME). Weston's XWayland
// window manager does not: weston fills the space behind a fullscreen
// window with a colour of its own (pure red under its GL renderer, black
// under pixman), so a see-through overlay shows that colour; there the
// overlay is drawn as without a compositor.
bool desktop_shows_behind_fullscreen(std::string_view window_manager);

// `forced`: a path asked for by hand (VELLUMIO_RENDERING), or none.
RenderingChoice choose_rendering(bool compositor, bool hardware_gl,
                                 std::optional<RenderingPath> forced);

// What is settled once per process, before WebKit starts, from whether a GPU
// render node exists (it does not come or go while the program runs).
struct EngineChoice {
  // WEBKIT_SKIA_ENABLE_CPU_RENDERING=1: Skia rasterises on the CPU instead
  // of through Mesa's software GL, and its GL context and GPU worker thread
  // leave the web process.
  bool skia_cpu = false;
  // The pages' backdrop blur (`backdrop-filter`). Without a GPU it is redone
  // on every composited frame for an effect the nearly opaque panels hide.
  bool backdrop_blur = true;
  bool operator==(const EngineChoice&) const = default;
};

EngineChoice choose_engine(bool hardware_gl);

// Sets the environment WebKit reads at start for `choice`, and the script
// engine's collections (every one a full one, whatever the choice); a
// variable the user set already is left as it is. Call before any thread
// starts.
void apply_engine_environment(const EngineChoice& choice);

// The variables apply_engine_environment set in this process (not those it
// found set): they are for WebKit's processes, and programs started for the
// user (the browser) get the environment without them.
const std::vector<std::string>& engine_variables_set();

// The class a transparent page's root element gets when the engine choice
// turns its backdrop blur off; the pages' style sheets key on it.
inline constexpr const char* kNoBackdropBlurClass = "no-backdrop-blur";

// "composited" or "software"; none for anything else.
std::optional<RenderingPath> parse_rendering_path(std::string_view text);

// Whether a GPU render node (/dev/dri/renderD*) exists.
bool hardware_gl_present();

// VELLUMIO_RENDERING in end-to-end and debug builds; none in release builds.
std::optional<RenderingPath> forced_rendering_path();

}  // namespace vellumio::platform::gtk
