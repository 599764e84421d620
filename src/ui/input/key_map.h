// The key map's rules over our events: the physical modifiers read as the logical ⌘ ⌃ ⌥ ⇧, and
// which presses belong to the shell while the terminal has the keyboard. Which map this machine
// uses is the platform's (platform/keys/keys.h). No ImGui here.
#pragma once
#include "platform/keys/keys.h"
#include "ui/input/input.h"

namespace tarn {

// Linux: Ctrl sets both ⌘ and ⌃, Alt is ⌥. macOS: Command is ⌘, Control is ⌃.
Mods logical_mods(KeyMapKind map, const PhysicalMods& physical);

// True when, with the terminal focused, this press must go to the shell rather than to an
// editor shortcut (Linux: Ctrl with a letter and without Shift: ^C, ^D, ^P, ^R, ^W).
bool reserved_for_terminal(KeyMapKind map, const InputEvent& event);

}  // namespace tarn
