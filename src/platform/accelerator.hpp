// Accelerator texts ("CmdOrCtrl+Shift+D", "Alt+F4", "Control+Space") read as
// modifiers and one key, whatever backend grabs them. Pure, so the grammar
// and the rule "one combination, one registration" hold the same for every
// implementation of the global shortcuts.
//
// Not for: what a key is called by a window system (platform/gtk maps these
// names to X keysyms).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace vellumio::platform {

// Modifier bits of an Accelerator.
enum AcceleratorModifier : unsigned int {
  kControlModifier = 1U << 0,
  kAltModifier = 1U << 1,
  kShiftModifier = 1U << 2,
  kSuperModifier = 1U << 3,
};

// One combination: texts that differ only in case or in the spelling of a
// modifier or key ("Control+Shift+d", "CmdOrCtrl+Shift+D") read the same.
struct Accelerator {
  unsigned int modifiers = 0;  // AcceleratorModifier bits
  std::string key;             // one of accelerator_key_names()
  bool operator==(const Accelerator&) const = default;
};

// Modifier words and one key joined by "+", compared without regard to case.
// Modifiers: "CmdOrCtrl", "CommandOrControl", "Control", "Ctrl" (Control);
// "Alt", "Option" (Alt); "Shift"; "Super", "Meta", "Command", "Cmd" (Super).
// Keys: letters, digits, F1-F24, "Space", "Enter"/"Return", "Escape"/"Esc",
// "Tab", "Backspace", "Delete"/"Del", "Insert"/"Ins", "Home", "End",
// "PageUp", "PageDown", "Up"/"Down"/"Left"/"Right" (also "ArrowUp"...),
// "PrintScreen", punctuation by word or by character ("Comma" or ",",
// "Plus" or "+", "Minus" or "-", "Period" or ".", "Slash" or "/", ...), and
// the keypad's "Num0"-"Num9", "NumAdd", "NumSub", "NumMult", "NumDiv",
// "NumDec". Fails with a text naming what could not be read.
Result<Accelerator> parse_accelerator(std::string_view text);

// Every key name an Accelerator may hold, each once: a backend maps each.
std::span<const std::string_view> accelerator_key_names();

}  // namespace vellumio::platform
