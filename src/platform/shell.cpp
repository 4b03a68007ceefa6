// The refusals of the Shell, once for every backend.
#include "platform/shell.hpp"

#include <nlohmann/json.hpp>

#include "platform/facility_errors.hpp"

namespace vellumio::platform {

Status Shell::set_size(const std::string& label, int width, int height) {
  if (width <= 0 || height <= 0) return make_error("a window size must be positive");
  return resize_window(label, width, height);
}

Status Shell::emit(const std::string& label, const std::string& name,
                   const std::string& payload_json) {
  if (!nlohmann::json::accept(payload_json))
    return make_error("the payload of event " + name + " is not JSON");
  auto delivered = deliver_event(label, name, payload_json);
  if (!delivered) return make_error(delivered.error());
  if (!delivered.value()) return make_error(errors::no_window_labelled(label));
  return {};
}

}  // namespace vellumio::platform
