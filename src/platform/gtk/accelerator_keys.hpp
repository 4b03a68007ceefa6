// Accelerator texts ("CmdOrCtrl+Shift+D", "Alt+F4", "Control+Space") read as
// an X keysym and a core modifier mask. Pure: no display is needed, so the
// mapping is table-tested on its own. The grammar is platform/accelerator's.
//
// Not for: asking the X server for its keyboard map or grabbing a key
// (x11_key_grab).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/accelerator.hpp"
#include "support/result.hpp"

namespace vellumio::platform::gtk {

struct KeyCombination {
  unsigned long keysym = 0;    // X KeySym, letters in lower case
  unsigned int modifiers = 0;  // ShiftMask | ControlMask | Mod1Mask | Mod4Mask
  bool operator==(const KeyCombination&) const = default;
};

// The X keysym and modifier mask of a combination that platform/accelerator
// read; fails for a key name this file does not map (none: a table test
// visits every name).
Result<KeyCombination> key_combination_of(const Accelerator& accelerator);

// platform::parse_accelerator's grammar and refusals, then key_combination_of.
Result<KeyCombination> parse_accelerator(std::string_view text);

// XKB's name for the place of a Latin letter's key on a US keyboard ("AC03"
// for d); empty for any other keysym.
std::string_view us_key_name_of(unsigned long keysym);

// One key of the server's keyboard map: its keycode, its XKB name ("AC03")
// and what it types, group by group and level by level.
struct MappedKey {
  unsigned int keycode = 0;
  std::string name;
  std::vector<unsigned long> keysyms;
};

// The key to grab for `keysym`: the key that types it, on the lowest level
// (then the lowest keycode), as Xlib's XKeysymToKeycode picks it, so Latin
// layouts use the letter the key types (German Z is the key labelled Z). A
// letter that no key types (a Russian or Greek layout alone) is the key at
// its US place, as the pages read Ctrl shortcuts there. 0: no key.
unsigned int keycode_for(unsigned long keysym, const std::vector<MappedKey>& keyboard);

}  // namespace vellumio::platform::gtk
