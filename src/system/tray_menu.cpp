// Tray building. The tray menu itself is added by later work; until then
// no tray exists and tray_items stays none.
#include "system/tray_menu.hpp"

namespace vellumio {

Status build_tray(platform::Shell&) { return {}; }

}  // namespace vellumio
