// The shape of a command row: what the user runs by name, by key, from a button or a menu,
// written once. The rows themselves, with their actions, live in the window layer
// (window/command_registry.cpp), which reaches every subsystem; this folder holds their shape,
// their chord texts, key matching and the palette, and knows AppState only by name.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/input/input.h"
#include "platform/keys/keys.h"

namespace tarn {

struct AppState;

// One key of a command under one key map.
struct Binding {
  Chord chord;
  // Drawn with words on every key map ("Ctrl+G", not "⌃G"): the control key on a letter.
  bool spelled = false;
  // False when the palette leaves the text out beside the row (the key still works).
  bool in_palette = true;
};

// Where a command's keys are taken: by the global shortcuts each frame, or by the editor keys
// only while the active editor has the keyboard (and in arrival order with its typing).
enum class KeyScope { Global, Editor };

struct Command {
  std::string_view id;
  std::string_view label;
  std::string_view category;
  std::string_view icon;
  // The keys under each key map, the first one shown; a later one is an alternative.
  std::vector<Binding> mac_keys;
  std::vector<Binding> linux_keys;
  KeyScope scope = KeyScope::Global;
  // Listed by the palette; false for commands reached only by keys, buttons or menus.
  bool listed = true;
  // A command without keys of its own that shows the keys of this row, which does the same
  // from where the user stands (the toolbar's toggles show the keys that open).
  std::string_view keys_of;
  // Its keys are not checked in a frame where this row already ran from its keys (⌘⌥[ folds
  // at the caret only when ⌘⌥⇧[ did not fold everything).
  std::string_view not_after;
  bool (*enabled)(const AppState&) = nullptr;  // null: always enabled
  void (*run)(AppState&) = nullptr;

  const std::vector<Binding>& keys(KeyMapKind map) const { return map == KeyMapKind::Linux ? linux_keys : mac_keys; }
  bool is_enabled(const AppState& app) const { return !enabled || enabled(app); }
};

using CommandRows = std::span<const Command>;

const Command* find_command(CommandRows rows, std::string_view id);

// A chord as the key map writes it: "⌘⇧P" on macOS, "Ctrl+Shift+P" on Linux; a spelled
// binding reads "Ctrl+G" on both.
std::string chord_text(const Binding& binding, KeyMapKind map);

// The text that stands for the row's keys: its first binding under the map, or that of the
// row named by keys_of. Nothing when there is none.
std::optional<std::string> command_keys_text(CommandRows rows, const Command& row, KeyMapKind map);
// The same, as the palette shows it beside the row: a binding marked not for the palette is
// left out.
std::optional<std::string> palette_keys_text(CommandRows rows, const Command& row, KeyMapKind map);

}  // namespace tarn
