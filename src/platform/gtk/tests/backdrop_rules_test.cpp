// Table tests of the rules behind the no-compositor backdrop: which
// rendering path a transparent page takes, how X image rows become RGBA,
// and the picture the page is handed.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gtk/backdrop.hpp"
#include "platform/gtk/pixel_layout.hpp"
#include "platform/gtk/rendering_path.hpp"

namespace vellumio::platform::gtk {
namespace {

// These rows show the pattern. The path is Software whenever there is no compositor, unless
// Composited is forced. The second member is true whenever there is no compositor or Software is
// forced. The third is true only on the Composited path without hardware GL.
TEST(RenderingChoice, FollowsTheCompositorUnlessForced) {
  using P = RenderingPath;
  struct Case {
    bool compositor;
    bool hardware_gl;
    std::optional<P> forced;
    RenderingChoice expected;
  };
  const Case cases[] = {
      // Without a GPU the composited path rasterises on the CPU.
      {true, false, std::nullopt, {P::Composited, false, true}},
      {true, true, std::nullopt, {P::Composited, false, false}},
      {false, false, std::nullopt, {P::Software, true, false}},
      {false, true, std::nullopt, {P::Software, true, false}},
      // Forced software always gets the opaque picture: the path leaves
      // stale pixels wherever a transparent page clears.
      {true, false, P::Software, {P::Software, true, false}},
      {false, false, P::Software, {P::Software, true, false}},
      // Forced composited needs the picture only where nothing shows through.
      {true, false, P::Composited, {P::Composited, false, true}},
      {false, false, P::Composited, {P::Composited, true, true}},
      {false, true, P::Composited, {P::Composited, true, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_rendering(c.compositor, c.hardware_gl, c.forced), c.expected)
        << "compositor " << c.compositor << ", GL " << c.hardware_gl << ", forced "
        << c.forced.has_value();
  }
}

// Every name listed here, including an empty one and lower-case "weston", counts as showing the
// desktop. Only the exact "Weston WM" does not.
TEST(RenderingChoice, OnlyWestonHidesTheDesktopBehindAFullscreenWindow) {
  // The names window managers give in _NET_WM_NAME.
  for (const char* name :
       {"Openbox", "KWin", "GNOME Shell", "Mutter (Muffin)", "Xfwm4", "", "weston"})
    EXPECT_TRUE(desktop_shows_behind_fullscreen(name)) << name;
  EXPECT_FALSE(desktop_shows_behind_fullscreen("Weston WM"));
}

// The two flags are exact opposites here: skia_cpu is true without GL, and backdrop_blur is true
// with it.
TEST(EngineChoice, CpuSkiaAndNoBlurOnlyWithoutAGpu) {
  struct Case {
    bool hardware_gl;
    EngineChoice expected;
  };
  const Case cases[] = {
      // A GPU keeps WebKit's defaults: GPU Skia, the blur drawn.
      {true, {.skia_cpu = false, .backdrop_blur = true}},
      // Without one, Skia on the CPU instead of Mesa's software GL, no blur.
      {false, {.skia_cpu = true, .backdrop_blur = false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(choose_engine(c.hardware_gl), c.expected) << "GL " << c.hardware_gl;
}

// apply_engine_environment sets a variable only while it is unset. The Skia variable becomes "1"
// only when skia_cpu is true. JSC_useGenerationalGC becomes "false" in both cases.
TEST(EngineChoice, LeavesAVariableSetByHand) {
  constexpr const char* kSkia = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  constexpr const char* kCollections = "JSC_useGenerationalGC";
  struct Case {
    const char* name;
    const char* before;  // null: unset
    bool skia_cpu;
    const char* after;
  };
  const Case cases[] = {
      {kSkia, nullptr, true, "1"},
      {kSkia, "0", true, "0"},
      {kSkia, nullptr, false, nullptr},
      // Full collections with a GPU or without one.
      {kCollections, nullptr, true, "false"},
      {kCollections, nullptr, false, "false"},
      {kCollections, "true", false, "true"},
  };
  for (const Case& c : cases) {
    const char* saved = std::getenv(c.name);
    // This is copied because setenv or unsetenv below may invalidate the pointer getenv returned.
    // The copy lets the original value be restored, so no case leaks into the next one or into
    // other tests.
    const std::string kept = saved ? saved : "";
    if (c.before)
      setenv(c.name, c.before, 1);
    else
      unsetenv(c.name);
    apply_engine_environment({.skia_cpu = c.skia_cpu, .backdrop_blur = true});
    const char* now = std::getenv(c.name);
    if (c.after)
      EXPECT_STREQ(now, c.after) << c.name << " " << (c.before ? c.before : "unset");
    else
      EXPECT_EQ(now, nullptr) << c.name;
    if (saved)
      setenv(c.name, kept.c_str(), 1);
    else
      unsetenv(c.name);
  }
}

// Only the exact lower-case names parse; a capital letter or a trailing space is refused.
TEST(RenderingChoice, ParsesOnlyTheTwoPathNames) {
  EXPECT_EQ(parse_rendering_path("composited"), RenderingPath::Composited);
  EXPECT_EQ(parse_rendering_path("software"), RenderingPath::Software);
  for (const char* text : {"", "Software", "gpu", "software "})
    EXPECT_FALSE(parse_rendering_path(text)) << text;
}

// Each layout gives bits per pixel, a most-significant-byte-first flag, then the red, green and
// blue masks. Every row converts to opaque RGBA, and bytes past two pixels are padding and are
// ignored. 565 example: the bytes 0x1f 0xf8 read least significant first give 0xf81f. Red bits
// 0xf800 are all set and become 255, green is 0, and blue 0x001f becomes 255.
TEST(PixelLayout, ConvertsEachServerFormatToOpaqueRgba) {
  struct Case {
    const char* name;
    PixelLayout layout;
    std::vector<std::uint8_t> row;  // two pixels, then padding
    int bytes_per_line;
    std::vector<std::uint8_t> rgba;
  };
  const Case cases[] = {
      {"32-bit BGRX, least significant byte first",
       {32, false, 0xff0000, 0x00ff00, 0x0000ff},
       {0x30, 0x20, 0x10, 0x00, 0xff, 0x80, 0x01, 0x77},
       8,
       {0x10, 0x20, 0x30, 255, 0x01, 0x80, 0xff, 255}},
      {"32-bit, most significant byte first",
       {32, true, 0xff0000, 0x00ff00, 0x0000ff},
       {0x00, 0x10, 0x20, 0x30, 0x77, 0x01, 0x80, 0xff},
       8,
       {0x10, 0x20, 0x30, 255, 0x01, 0x80, 0xff, 255}},
      {"32-bit RGBX masks (red low)",
       {32, false, 0x0000ff, 0x00ff00, 0xff0000},
       {0x10, 0x20, 0x30, 0x00, 0x01, 0x80, 0xff, 0x00},
       8,
       {0x10, 0x20, 0x30, 255, 0x01, 0x80, 0xff, 255}},
      {"24-bit packed, with row padding",
       {24, false, 0xff0000, 0x00ff00, 0x0000ff},
       {0x30, 0x20, 0x10, 0xff, 0x80, 0x01, 0xee, 0xee},
       8,
       {0x10, 0x20, 0x30, 255, 0x01, 0x80, 0xff, 255}},
      {"16-bit 565: full and empty channels scale to 255 and 0",
       {16, false, 0xf800, 0x07e0, 0x001f},
       {0x1f, 0xf8, 0xe0, 0x07},
       4,
       {255, 0, 255, 255, 0, 255, 0, 255}},
  };
  for (const Case& c : cases) {
    auto rgba = to_rgba(c.layout, c.row.data(), c.bytes_per_line, 2, 1);
    ASSERT_TRUE(rgba.ok()) << c.name << ": " << rgba.error();
    EXPECT_EQ(rgba.value(), c.rgba) << c.name;
  }
}

// Refused inputs: 4 bits per pixel, all-zero masks, a mask whose bits are not contiguous, a
// bytes_per_line of 4 that cannot hold two 4-byte pixels, and a width of 0.
TEST(PixelLayout, RefusesWhatItCannotRead) {
  const std::vector<std::uint8_t> row(64, 0);
  EXPECT_FALSE(to_rgba({4, false, 0x8, 0x4, 0x2}, row.data(), 8, 2, 1).ok()) << "4 bits per pixel";
  EXPECT_FALSE(to_rgba({32, false, 0, 0, 0}, row.data(), 8, 2, 1).ok()) << "no colour masks";
  EXPECT_FALSE(to_rgba({32, false, 0xf0f000, 0x00ff00, 0x0000ff}, row.data(), 8, 2, 1).ok())
      << "split mask";
  EXPECT_FALSE(to_rgba({32, false, 0xff0000, 0x00ff00, 0x0000ff}, row.data(), 4, 2, 1).ok())
      << "short rows";
  EXPECT_FALSE(to_rgba({32, false, 0xff0000, 0x00ff00, 0x0000ff}, row.data(), 8, 0, 1).ok())
      << "empty";
}

// A frame as the capture hands it over: opaque RGBA, here with what a desktop
// shows (smooth gradients, hard edges, noise).
Image desktop_like_frame(int width, int height) {
  // The cast to size_t comes before the multiplication, so 1920x1080x4 is computed without int
  // arithmetic.
  Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(std::size_t(y) * width + x) * 4];
      // A fixed seed and a linear congruential step give the same noise on every run. Only the top
      // byte is used.
      noise = noise * 1103515245u + 12345u;
      // A window rectangle covers the middle third of the columns below the top quarter. It has
      // flat red and blue with noisy green, while everything else is gradients.
      const bool window = x > width / 3 && x < width * 2 / 3 && y > height / 4;
      p[0] = static_cast<std::uint8_t>(window ? 241 : 29 + x * 140 / width);
      p[1] = static_cast<std::uint8_t>(window ? (noise >> 24) : 53 + y * 165 / height);
      p[2] = static_cast<std::uint8_t>(window ? 238 : 87 + (x + y) % 90);
      p[3] = 255;
    }
  }
  return image;
}

// Reads a whole PNG from memory with libpng's simplified API, straight into an RGBA buffer. On
// failure it returns libpng's message with a prefix.
Result<Image> decode_png(const std::string& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
    return make_error(std::string("not a PNG: ") + png.message);
  // This is set before PNG_IMAGE_SIZE, so the buffer is sized for 4-byte RGBA pixels whatever the
  // file stores.
  png.format = PNG_FORMAT_RGBA;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height),
              std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
    return make_error(std::string("unreadable PNG: ") + png.message);
  return image;
}

// The round trip must be exact, byte for byte, for every size and helper count. So the encoding
// has to be lossless, and splitting the work among helper threads must not change the pixels.
TEST(Backdrop, ACapturedFrameComesBackFromThePictureUnchanged) {
  // Sizes around the encoder's batches of rows and strips, one pixel, and a
  // whole screen; on the calling thread alone and with helpers.
  const std::pair<int, int> sizes[] = {{1, 1},   {37, 16},  {37, 17},    {37, 64},
                                       {37, 65}, {37, 200}, {1920, 1080}};
  for (auto [width, height] : sizes) {
    const Image frame = desktop_like_frame(width, height);
    for (unsigned helpers : {0u, 2u, 7u}) {
      const std::string file = encode_backdrop_png(std::make_shared<const Image>(frame), helpers);
      auto decoded = decode_png(file);
      const std::string what = std::to_string(width) + "x" + std::to_string(height) + ", helpers " +
                               std::to_string(helpers);
      ASSERT_TRUE(decoded.ok()) << what << ": " << decoded.error();
      EXPECT_EQ(decoded.value().width, width) << what;
      EXPECT_EQ(decoded.value().height, height) << what;
      EXPECT_TRUE(decoded.value().rgba == frame.rgba) << what;
    }
  }
}

// A 2x2 frame needs exactly 16 bytes, so 15 or 17 bytes, an empty frame or a negative width all
// give an empty string rather than a PNG.
TEST(Backdrop, GivesNoPictureForAFrameThatDoesNotHoldItsPixels) {
  const Image cases[] = {
      {0, 0, {}},
      {2, 2, std::vector<std::uint8_t>(15, 255)},
      {2, 2, std::vector<std::uint8_t>(17, 255)},
      {-1, 4, std::vector<std::uint8_t>(16, 255)},
  };
  for (const Image& image : cases) {
    EXPECT_EQ(encode_backdrop_png(std::make_shared<const Image>(image)), "")
        << image.width << "x" << image.height;
  }
}

// serve_with_backdrops wraps the page lookup. Paths under /.backdrop/ are answered by the backdrop
// side alone, and nothing comes back for a number never published. Every other path goes to the
// page function.
TEST(Backdrop, ServesOnlyPublishedPicturesUnderItsOwnPath) {
  int page_calls = 0;
  ServePage serve = serve_with_backdrops([&](const std::string& path) -> std::optional<PageAnswer> {
    ++page_calls;
    return PageAnswer{"page " + path, "text/html", std::nullopt};
  });
  EXPECT_EQ(serve("/app.html")->body, "page /app.html");
  EXPECT_FALSE(serve("/.backdrop/999999")) << "never published";
  EXPECT_EQ(page_calls, 1) << "backdrop paths never reach the page table";
}

}  // namespace
}  // namespace vellumio::platform::gtk
