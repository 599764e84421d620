// Labels and hover texts that end in a shortcut written with the macOS symbols, e.g.
// "Command Palette (⌘⇧P)": the parenthesised shortcut is shown in the platform's form
// ("Command Palette (Ctrl+Shift+P)" on Linux, unchanged on macOS). No ImGui here.
#pragma once
#include <string>
#include <string_view>

#include "platform/keys/keys.h"

namespace tarn {

// Rewrites the last parenthesised group when the label ends with it and it starts with a
// modifier symbol (⌘ ⌃ ⌥ ⇧); any other label is returned unchanged.
std::string platform_label(KeyMapKind map, std::string_view label);

}  // namespace tarn
