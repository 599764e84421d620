// The platform's key map: which one this machine uses, and its wording. Linux: Ctrl sets both ⌘
// and ⌃, Alt is ⌥. macOS: Command is ⌘, Control is ⌃. The rules over events (logical modifiers,
// the terminal's presses) are ui/input/key_map.h; how a chord is written under each map is
// commands/command.h's chord_text.
#pragma once
#include <string_view>

namespace tarn {

enum class KeyMapKind { MacOS, Linux };

// The key map of the machine this build runs on.
KeyMapKind native_key_map();

// Label of the file-manager reveal action ("Reveal in Finder" / "Reveal in File Manager").
std::string_view reveal_label(KeyMapKind map);

}  // namespace tarn
