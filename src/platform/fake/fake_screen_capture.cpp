// A screen that a test paints.
#include "platform/fake/fake_screen_capture.hpp"

#include <cstddef>
#include <string>

#include "platform/facility_errors.hpp"

namespace vellumio::platform::fake {

void FakeScreenCapture::set_monitors(std::vector<Monitor> monitors) {
  std::lock_guard lock(mutex_);
  monitors_ = std::move(monitors);
}

void FakeScreenCapture::set_frame(std::optional<Image> frame) {
  std::lock_guard lock(mutex_);
  frame_ = std::move(frame);
}

Result<std::vector<Monitor>> FakeScreenCapture::monitors() {
  if (Status recorded = log_.record("screen_capture monitors"); !recorded)
    return make_error(recorded.error());
  std::lock_guard lock(mutex_);
  return monitors_;
}

Result<Image> FakeScreenCapture::capture(const Rect& area) {
  Status recorded = log_.record("screen_capture capture " + std::to_string(area.x) + " " +
                                std::to_string(area.y) + " " + std::to_string(area.width) + " " +
                                std::to_string(area.height));
  std::lock_guard lock(mutex_);
  areas_.push_back(area);
  if (!recorded) return make_error(recorded.error());
  if (area.width <= 0 || area.height <= 0) return make_error(errors::empty_capture_area());
  if (frame_) return *frame_;
  Image black{area.width, area.height, {}};
  black.rgba.assign(
      static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4, 0);
  for (std::size_t i = 3; i < black.rgba.size(); i += 4) black.rgba[i] = 255;
  return black;
}

std::vector<Rect> FakeScreenCapture::captured_areas() const {
  std::lock_guard lock(mutex_);
  return areas_;
}

}  // namespace vellumio::platform::fake
