// The system-wide keyboard shortcuts: accelerator texts grabbed on the X
// root window, one handler for all of them, Pressed once per press and
// Released once per release.
#include <gdk/gdk.h>

#include <map>
#include <vector>

#include "platform/gtk/accelerator_keys.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/x11_key_grab.hpp"

namespace vellumio::platform::gtk {
namespace {

class X11GlobalShortcuts final : public GlobalShortcuts {
 public:
  void set_handler(std::function<void(const std::string&, ShortcutState)> handler) override {
    (void)call_on_main<void>([&]() -> Status {
      handler_ = std::move(handler);
      return {};
    });
  }

  Status register_accelerator(const std::string& accelerator) override {
    return call_on_main<void>([&]() -> Status { return add(accelerator); });
  }

  Status unregister_accelerator(const std::string& accelerator) override {
    return call_on_main<void>([&]() -> Status { return remove(accelerator); });
  }

  Status unregister_all() override {
    return call_on_main<void>([&]() -> Status {
      if (grab_) grab_->ungrab_all();
      entries_.clear();
      down_.clear();
      return {};
    });
  }

  bool is_registered(const std::string& accelerator) override {
    return call_on_main<bool>([&]() -> Result<bool> {
             auto combination = parse_accelerator(accelerator);
             return combination.ok() && find(combination.value()) != nullptr;
           })
        .value_or(false);
  }

  std::vector<std::string> registered() override {
    auto listed = call_on_main<std::vector<std::string>>([&]() -> Result<std::vector<std::string>> {
      std::vector<std::string> texts;
      for (const Entry& entry : entries_) texts.push_back(entry.accelerator);
      return texts;
    });
    return listed ? std::move(listed).value() : std::vector<std::string>{};
  }

 private:
  struct Entry {
    std::string accelerator;  // as registered; the handler gets this text
    KeyCombination combination;
    unsigned int keycode = 0;  // 0 while the key is not on the keyboard map
  };

  const Entry* find(const KeyCombination& combination) const {
    for (const Entry& entry : entries_) {
      if (entry.combination == combination) return &entry;
    }
    return nullptr;
  }

  Status connect() {
    if (grab_) return {};
    GdkDisplay* gdk_display = gdk_display_get_default();
    // The same X server as our windows; $DISPLAY when GDK has none open.
    const char* name = gdk_display ? gdk_display_get_name(gdk_display) : nullptr;
    auto opened = X11KeyGrab::open(name, [this](unsigned int keycode, unsigned int modifiers, bool pressed) {
      on_key(keycode, modifiers, pressed);
    });
    if (!opened) return make_error(opened.error());
    grab_ = std::move(opened).value();
    grab_->set_on_keymap_changed([this] { grab_again(); });
    return {};
  }

  Status add(const std::string& accelerator) {
    auto combination = parse_accelerator(accelerator);
    if (!combination) return make_error(combination.error());
    if (find(combination.value())) return make_error(accelerator + " is already registered");
    if (auto connected = connect(); !connected) return connected;
    auto keycode = grab_->keycode_of(combination.value());
    if (!keycode) return make_error(keycode.error());
    for (const Entry& entry : entries_) {
      // Two texts for one physical combination would share one X grab.
      if (entry.keycode == keycode.value() && entry.combination.modifiers == combination.value().modifiers) {
        return make_error(accelerator + " is the same key as " + entry.accelerator);
      }
    }
    if (auto grabbed = grab_->grab(keycode.value(), combination.value().modifiers); !grabbed) {
      return make_error(accelerator + ": " + grabbed.error());
    }
    entries_.push_back({accelerator, combination.value(), keycode.value()});
    return {};
  }

  Status remove(const std::string& accelerator) {
    auto combination = parse_accelerator(accelerator);
    if (!combination) return make_error(combination.error());
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->combination != combination.value()) continue;
      if (grab_ && it->keycode != 0) grab_->ungrab(it->keycode, it->combination.modifiers);
      down_.erase(it->keycode);
      entries_.erase(it);
      return {};
    }
    return make_error(accelerator + " is not registered");
  }

  // After a keyboard map change every grab is gone; each entry is grabbed
  // again at its key's new place. One that fails stays listed, inactive.
  void grab_again() {
    down_.clear();
    for (Entry& entry : entries_) {
      auto keycode = grab_->keycode_of(entry.combination);
      entry.keycode = 0;
      if (keycode && grab_->grab(keycode.value(), entry.combination.modifiers)) entry.keycode = keycode.value();
    }
  }

  void on_key(unsigned int keycode, unsigned int modifiers, bool pressed) {
    std::string accelerator;
    if (pressed) {
      if (down_.count(keycode)) return;  // auto-repeat of a held key
      const Entry* match = nullptr;
      for (const Entry& entry : entries_) {
        if (entry.keycode == keycode && entry.combination.modifiers == modifiers) match = &entry;
      }
      if (!match) return;
      accelerator = match->accelerator;
      down_[keycode] = accelerator;
    } else {
      // The release may come after the modifiers were let go: the key decides.
      auto held = down_.find(keycode);
      if (held == down_.end()) return;
      accelerator = held->second;
      down_.erase(held);
    }
    // A copy: the handler may register or unregister shortcuts.
    auto handler = handler_;
    if (handler) handler(accelerator, pressed ? ShortcutState::Pressed : ShortcutState::Released);
  }

  std::function<void(const std::string&, ShortcutState)> handler_;
  std::vector<Entry> entries_;
  // Keycodes whose Pressed was sent and Released not yet, with their text.
  std::map<unsigned int, std::string> down_;
  std::unique_ptr<X11KeyGrab> grab_;
};

}  // namespace

std::unique_ptr<GlobalShortcuts> make_global_shortcuts() {
  return std::make_unique<X11GlobalShortcuts>();
}

}  // namespace vellumio::platform::gtk
