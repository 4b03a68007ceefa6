// The system-wide keyboard shortcuts: accelerator texts grabbed on the X
// root window, or bound through the desktop portal on Wayland sessions; one
// handler for all of them, Pressed once per press and Released once per
// release.
#include <gdk/gdk.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/gtk/accelerator_keys.hpp"
#include "platform/gtk/facilities.hpp"
#include "platform/gtk/global_shortcuts_portal.hpp"
#include "platform/gtk/main_thread.hpp"
#include "platform/gtk/portal_triggers.hpp"
#include "platform/gtk/x11_key_grab.hpp"

namespace vellumio::platform::gtk {
namespace {

struct X11ShortcutEntry {
  std::string accelerator;  // as registered; the handler gets this text
  KeyCombination combination;
  unsigned int keycode = 0;  // 0 while the key is not on the keyboard map
};

struct PortalShortcutEntry {
  std::string accelerator;  // as registered; also the shortcut's id
  KeyCombination combination;
};

// What both kinds share: every call runs on the main thread, where the
// entries (one per registered accelerator, with its combination) live.
template <typename EntryType>
class MainThreadShortcuts : public GlobalShortcuts {
 public:
  using Entry = EntryType;

  void set_handler(std::function<void(const std::string&, ShortcutState)> handler) override {
    (void)call_on_main<void>([&]() -> Status {
      handler_ = std::move(handler);
      return {};
    });
  }

  std::vector<std::string> registered() override {
    auto listed = call_on_main<std::vector<std::string>>([&]() -> Result<std::vector<std::string>> {
      std::vector<std::string> texts;
      for (const Entry& entry : entries_) texts.push_back(entry.accelerator);
      return texts;
    });
    return listed ? std::move(listed).value() : std::vector<std::string>{};
  }

 protected:
  // The base has refused unreadable texts and a combination registered under
  // any spelling; `remove` gets the text as it was registered.
  Status add_accelerator(const std::string& accelerator, const Accelerator& parsed) override {
    auto combination = key_combination_of(parsed);
    if (!combination) return make_error(combination.error());
    return call_on_main<void>([&]() -> Status { return add(accelerator, combination.value()); });
  }

  Status remove_accelerator(const std::string& accelerator) override {
    return call_on_main<void>([&]() -> Status { return remove(accelerator); });
  }

  virtual Status add(const std::string& accelerator, const KeyCombination& combination) = 0;
  virtual Status remove(const std::string& accelerator) = 0;

  typename std::vector<Entry>::iterator find_registered(const std::string& accelerator) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& entry) { return entry.accelerator == accelerator; });
  }

  void deliver(const std::string& accelerator, bool pressed) {
    // A copy: the handler may register or unregister shortcuts.
    auto handler = handler_;
    if (handler) handler(accelerator, pressed ? ShortcutState::Pressed : ShortcutState::Released);
  }

  std::vector<Entry> entries_;

 private:
  std::function<void(const std::string&, ShortcutState)> handler_;
};

class X11GlobalShortcuts final : public MainThreadShortcuts<X11ShortcutEntry> {
 public:
  Status unregister_all() override {
    return call_on_main<void>([&]() -> Status {
      if (grab_) grab_->ungrab_all();
      entries_.clear();
      down_.clear();
      return {};
    });
  }

 private:
  Status connect() {
    if (grab_) return {};
    GdkDisplay* gdk_display = gdk_display_get_default();
    // The same X server as our windows; $DISPLAY when GDK has none open.
    const char* name = gdk_display ? gdk_display_get_name(gdk_display) : nullptr;
    auto opened =
        X11KeyGrab::open(name, [this](unsigned int keycode, unsigned int modifiers, bool pressed) {
          on_key(keycode, modifiers, pressed);
        });
    if (!opened) return make_error(opened.error());
    grab_ = std::move(opened).value();
    grab_->set_on_keymap_changed([this] { grab_again(); });
    return {};
  }

  Status add(const std::string& accelerator, const KeyCombination& combination) override {
    if (auto connected = connect(); !connected) return connected;
    auto keycode = grab_->keycode_of(combination);
    if (!keycode) return make_error(keycode.error());
    for (const Entry& entry : entries_) {
      // Two keysyms on one physical key would share one X grab.
      if (entry.keycode == keycode.value() &&
          entry.combination.modifiers == combination.modifiers) {
        return make_error(accelerator + " is the same key as " + entry.accelerator);
      }
    }
    if (auto grabbed = grab_->grab(keycode.value(), combination.modifiers); !grabbed) {
      return make_error(accelerator + ": " + grabbed.error());
    }
    entries_.push_back({accelerator, combination, keycode.value()});
    return {};
  }

  Status remove(const std::string& accelerator) override {
    auto it = find_registered(accelerator);
    if (it == entries_.end()) return make_error(accelerator + " is not registered");
    if (grab_ && it->keycode != 0) grab_->ungrab(it->keycode, it->combination.modifiers);
    down_.erase(it->keycode);
    entries_.erase(it);
    return {};
  }

  // After a keyboard map change every grab is gone; each entry is grabbed
  // again at its key's new place. One that fails stays listed, inactive.
  void grab_again() {
    down_.clear();
    for (Entry& entry : entries_) {
      auto keycode = grab_->keycode_of(entry.combination);
      entry.keycode = 0;
      if (keycode && grab_->grab(keycode.value(), entry.combination.modifiers))
        entry.keycode = keycode.value();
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
    deliver(accelerator, pressed);
  }

  // Keycodes whose Pressed was sent and Released not yet, with their text.
  std::map<unsigned int, std::string> down_;
  std::unique_ptr<X11KeyGrab> grab_;
};

// The desktop binds the shortcuts and tells us when they are pressed and
// released, whatever window has the keyboard. Each change of the set binds
// the whole set again (a portal session binds once); a combination the
// desktop did not bind as asked (refused, cancelled, or given another trigger
// by the user) fails as a grab held by another program would.
class PortalGlobalShortcuts final : public MainThreadShortcuts<PortalShortcutEntry> {
 public:
  explicit PortalGlobalShortcuts(std::unique_ptr<GlobalShortcutsPortal> portal)
      : portal_(std::move(portal)) {}

  static Result<std::unique_ptr<PortalGlobalShortcuts>> connect() {
    auto self = std::make_unique<PortalGlobalShortcuts>(nullptr);
    PortalGlobalShortcuts* raw = self.get();
    auto portal = GlobalShortcutsPortal::connect(
        [raw](const std::string& id, bool activated) { raw->on_signal(id, activated); });
    if (!portal) return make_error(portal.error());
    self->portal_ = std::move(portal).value();
    return self;
  }

  Status unregister_all() override {
    return call_on_main<void>([&]() -> Status {
      // Also ends a session whose only shortcut the desktop bound to another
      // trigger: it would stay live on the desktop otherwise.
      auto bound = bind({});
      return bound ? Status{} : make_error(bound.error());
    });
  }

 private:
  // Binds `wanted` in a new session; entries_ becomes the ones the desktop
  // bound as asked (none when the portal failed). The answer is the text of
  // why each of the others was not bound, by accelerator.
  Result<std::map<std::string, std::string>> bind(const std::vector<Entry>& wanted) {
    down_.clear();
    entries_.clear();
    std::vector<PortalShortcut> shortcuts;
    shortcuts.reserve(wanted.size());
    for (const Entry& entry : wanted) {
      shortcuts.push_back(
          {entry.accelerator, "Show/Hide App", portal_trigger_of(entry.combination)});
    }
    auto bound = portal_->bind(shortcuts);
    if (!bound) return make_error(bound.error());
    std::map<std::string, std::string> refused;
    for (const Entry& entry : wanted) {
      auto it =
          std::find_if(bound.value().begin(), bound.value().end(),
                       [&](const BoundPortalShortcut& b) { return b.id == entry.accelerator; });
      if (it == bound.value().end()) {
        refused[entry.accelerator] = entry.accelerator + ": the desktop did not bind the shortcut";
      } else if (compare_trigger_description(it->trigger_description, entry.combination) ==
                 TriggerMatch::Different) {
        refused[entry.accelerator] = entry.accelerator + ": the desktop bound the shortcut to " +
                                     it->trigger_description + " instead";
      } else {
        entries_.push_back(entry);
      }
    }
    return refused;
  }

  Status add(const std::string& accelerator, const KeyCombination& combination) override {
    const std::vector<Entry> before = entries_;
    std::vector<Entry> wanted = before;
    wanted.push_back({accelerator, combination});
    auto bound = bind(wanted);
    if (!bound) {
      // The old session is gone with the failed bind: the old set comes back.
      if (!before.empty()) (void)bind(before);
      return make_error(accelerator + ": " + bound.error());
    }
    if (auto refused = bound.value().find(accelerator); refused != bound.value().end()) {
      return make_error(refused->second);
    }
    return {};
  }

  Status remove(const std::string& accelerator) override {
    auto it = find_registered(accelerator);
    if (it == entries_.end()) return make_error(accelerator + " is not registered");
    std::vector<Entry> wanted = entries_;
    wanted.erase(wanted.begin() + (it - entries_.begin()));
    auto bound = bind(wanted);
    return bound ? Status{} : make_error(bound.error());
  }

  void on_signal(const std::string& id, bool activated) {
    std::string accelerator;
    if (activated) {
      if (down_.count(id)) return;
      auto it = std::find_if(entries_.begin(), entries_.end(),
                             [&](const Entry& e) { return e.accelerator == id; });
      if (it == entries_.end()) return;  // not ours any more, or bound to another trigger
      down_[id] = it->accelerator;
      accelerator = it->accelerator;
    } else {
      auto held = down_.find(id);
      if (held == down_.end()) return;
      accelerator = held->second;
      down_.erase(held);
    }
    deliver(accelerator, activated);
  }

  std::unique_ptr<GlobalShortcutsPortal> portal_;
  // Shortcut ids whose Pressed was sent and Released not yet.
  std::map<std::string, std::string> down_;
};

// The portal on Wayland sessions whose desktop offers global shortcuts, the
// X11 grab everywhere else. Chosen at the first registration, not at start:
// asking the bus may start the portal, and nothing needs it before.
class ChosenGlobalShortcuts final : public GlobalShortcuts {
 public:
  void set_handler(std::function<void(const std::string&, ShortcutState)> handler) override {
    handler_ = handler;
    if (chosen_) chosen_->set_handler(std::move(handler));
  }
  Status unregister_all() override { return chosen().unregister_all(); }
  std::vector<std::string> registered() override {
    return chosen_ ? chosen_->registered() : std::vector<std::string>{};
  }

 private:
  // The chosen service applies the base's rules again: they hold, so it
  // refuses nothing more.
  Status add_accelerator(const std::string& accelerator, const Accelerator&) override {
    return chosen().register_accelerator(accelerator);
  }
  Status remove_accelerator(const std::string& accelerator) override {
    return chosen().unregister_accelerator(accelerator);
  }

  GlobalShortcuts& chosen() {
    if (!chosen_) {
      auto portal = call_on_main<std::unique_ptr<GlobalShortcuts>>(
          []() -> Result<std::unique_ptr<GlobalShortcuts>> {
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            if (!wayland || !*wayland) return make_error("not a Wayland session");
            auto connected = PortalGlobalShortcuts::connect();
            if (!connected) return make_error(connected.error());
            return std::unique_ptr<GlobalShortcuts>(std::move(connected).value());
          });
      if (portal) {
        chosen_ = std::move(portal).value();
      } else {
        chosen_ = std::make_unique<X11GlobalShortcuts>();
      }
      if (handler_) chosen_->set_handler(handler_);
    }
    return *chosen_;
  }

  std::function<void(const std::string&, ShortcutState)> handler_;
  std::unique_ptr<GlobalShortcuts> chosen_;
};

}  // namespace

std::unique_ptr<GlobalShortcuts> make_global_shortcuts() {
  return std::make_unique<ChosenGlobalShortcuts>();
}

}  // namespace vellumio::platform::gtk
