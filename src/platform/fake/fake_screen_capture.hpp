// A screen that a test paints: given monitors and a given frame, with every
// call recorded in the shell's call log.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "platform/fake/call_log.hpp"
#include "platform/screen_capture.hpp"

namespace vellumio::platform::fake {

// Records "screen_capture monitors" and "screen_capture capture X Y W H";
// either fails as CallLog::fail says ("screen_capture capture" fails every
// capture).
class FakeScreenCapture : public ScreenCapture {
 public:
  explicit FakeScreenCapture(CallLog& log) : log_(log) {}

  // What the next calls answer. The frame is answered as it is, whatever
  // the area asked for; without one, a black frame of the area's size.
  void set_monitors(std::vector<Monitor> monitors);
  void set_frame(std::optional<Image> frame);

  Result<std::vector<Monitor>> monitors() override;
  Result<Image> capture(const Rect& area) override;

  // The areas asked for, in call order.
  std::vector<Rect> captured_areas() const;

 private:
  CallLog& log_;
  mutable std::mutex mutex_;
  std::vector<Monitor> monitors_;
  std::optional<Image> frame_;
  std::vector<Rect> areas_;
};

}  // namespace vellumio::platform::fake
