// The registration rules of the global shortcuts, for every key service.
#include "platform/facilities.hpp"

namespace vellumio::platform {

std::optional<std::string> GlobalShortcuts::registered_as(const Accelerator& combination) {
  for (const std::string& text : registered()) {
    auto held = parse_accelerator(text);
    if (held && held.value() == combination) return text;
  }
  return std::nullopt;
}

Status GlobalShortcuts::register_accelerator(const std::string& accelerator) {
  auto combination = parse_accelerator(accelerator);
  if (!combination) return make_error(combination.error());
  if (auto held = registered_as(combination.value())) {
    if (*held == accelerator) return make_error(accelerator + " is already registered");
    return make_error(accelerator + " is already registered as " + *held);
  }
  return add_accelerator(accelerator, combination.value());
}

Status GlobalShortcuts::unregister_accelerator(const std::string& accelerator) {
  auto combination = parse_accelerator(accelerator);
  if (!combination) return make_error(combination.error());
  auto held = registered_as(combination.value());
  if (!held) return make_error(accelerator + " is not registered");
  return remove_accelerator(*held);
}

bool GlobalShortcuts::is_registered(const std::string& accelerator) {
  auto combination = parse_accelerator(accelerator);
  return combination && registered_as(combination.value()).has_value();
}

}  // namespace vellumio::platform
