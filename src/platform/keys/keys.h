// The platform's key map: physical modifiers to the logical ⌘ ⌃ ⌥ ⇧, and which presses belong
// to the terminal. Linux: Ctrl sets both ⌘ and ⌃, Alt is ⌥. macOS: Command is ⌘, Control is ⌃.
// How a chord is written under each map is commands/command.h's chord_text.
#pragma once
#include <string>
#include <string_view>

#include "platform/input/input.h"

namespace tarn {

enum class KeyMapKind { MacOS, Linux };

// The key map of the machine this build runs on.
KeyMapKind native_key_map();

Mods logical_mods(KeyMapKind map, const PhysicalMods& physical);

// True when, with the terminal focused, this press must go to the shell rather than to an
// editor shortcut (Linux: Ctrl with a letter and without Shift: ^C, ^D, ^R, ^W).
bool reserved_for_terminal(KeyMapKind map, const InputEvent& event);

// Label of the file-manager reveal action ("Reveal in Finder" / "Reveal in File Manager").
std::string_view reveal_label(KeyMapKind map);

}  // namespace tarn
