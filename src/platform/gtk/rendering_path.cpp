// How a transparent page is drawn.
#include "platform/gtk/rendering_path.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vellumio::platform::gtk {

RenderingChoice choose_rendering(bool compositor, bool hardware_gl, std::optional<RenderingPath> forced) {
  (void)hardware_gl;  // measured without a GPU only; with one, composited might also win without a compositor
  if (forced) {
    // The software path leaves stale pixels wherever the page turns
    // transparent again, so it always gets the opaque backdrop.
    return {*forced, *forced == RenderingPath::Software || !compositor};
  }
  // Without a compositor the window cannot be see-through anyway: an opaque
  // page over a capture on the software path costs a quarter of the CPU of
  // the composited one and is correct.
  if (!compositor) return {RenderingPath::Software, true};
  return {RenderingPath::Composited, false};
}

std::optional<RenderingPath> parse_rendering_path(std::string_view text) {
  if (text == "composited") return RenderingPath::Composited;
  if (text == "software") return RenderingPath::Software;
  return std::nullopt;
}

bool hardware_gl_present() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end; it.increment(error)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

std::optional<RenderingPath> forced_rendering_path() {
#if defined(VELLUMIO_E2E) || !defined(NDEBUG)
  const char* value = std::getenv("VELLUMIO_RENDERING");
  if (!value || !*value) return std::nullopt;
  auto path = parse_rendering_path(value);
  if (!path) std::fprintf(stderr, "[Vellumio] VELLUMIO_RENDERING=%s ignored: composited or software\n", value);
  return path;
#else
  return std::nullopt;
#endif
}

}  // namespace vellumio::platform::gtk
