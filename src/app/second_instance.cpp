// The second-start callback.
#include "app/second_instance.hpp"

#include "system/main_window.hpp"

namespace vellumio {

void on_second_instance(platform::Shell& shell, const std::vector<std::string>&,
                        const std::string&) {
  (void)show_main_window(shell);  // the second process is gone; nobody to tell
}

}  // namespace vellumio
