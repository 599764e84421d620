// The platform's key map: physical modifiers to the logical ⌘ ⌃ ⌥ ⇧, extra keys that stand for
// a chord, how shortcut texts are shown, and which presses belong to the terminal.
// Linux: Ctrl sets both ⌘ and ⌃, Alt is ⌥; F3 / ⇧F3 mean find next / previous; shortcut texts
// read "Ctrl+Shift+P", "Alt+↑", "F3". macOS: Command is ⌘, Control is ⌃, texts stay as written.
#pragma once
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace tarn {

enum class KeyMapKind { MacOS, Linux };

// The key map of the machine this build runs on.
KeyMapKind native_key_map();

Mods logical_mods(KeyMapKind map, const PhysicalMods& physical);

// Formats a shortcut text written with the macOS symbols ("⌘⇧P", "⌥↑", "Ctrl+G", "⌘Enter",
// "⇧Tab", "⌃`") for the key map: unchanged on macOS, "Ctrl+Shift+P" style on Linux.
std::string format_shortcut(KeyMapKind map, std::string_view mac_text);

// True when, with the terminal focused, this press must go to the shell rather than to an
// editor shortcut (Linux: Ctrl with a letter and without Shift: ^C, ^D, ^R, ^W).
bool reserved_for_terminal(KeyMapKind map, const InputEvent& event);

// Label of the file-manager reveal action ("Reveal in Finder" / "Reveal in File Manager").
std::string_view reveal_label(KeyMapKind map);

}  // namespace tarn
