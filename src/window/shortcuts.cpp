// The global shortcuts are the command rows' keys (window/command_registry.cpp), checked over
// the frame's input; then the editor keys and typing aids. A press that a shortcut takes is
// gone for every later check and for the widgets. No ImGui here.
#include "window/shortcuts.h"

#include "commands/command_keys.h"
#include "window/editor_actions.h"
#include "window/command_registry.h"
#include "window/frame_logic.h"

namespace tarn {

void handle_shortcuts(AppState& app, FrameInput& input) {
  // Built once per key map: the rows never change while the program runs.
  static const std::vector<KeyCheck> mac_order = key_check_order(command_registry(), KeyMapKind::MacOS);
  static const std::vector<KeyCheck> linux_order = key_check_order(command_registry(), KeyMapKind::Linux);
  const KeyMapKind map = app.ui.key_map;
  run_command_keys(map == KeyMapKind::Linux ? linux_order : mac_order, app, map, terminal_has_keyboard(app), input);
  handle_editor_keys(app, input);
}

void handle_editor_keys(AppState& app, FrameInput& input) {
  if (!editor_keys_gate(app)) return;
  // A focused editor widget offers each of its events to apply_editor_key itself, in arrival
  // order, interleaved with its own typing; taking them here would reorder them.
  if (app.ui.focused_widget == editor_id(app)) return;
  for (auto& e : input.events)
    if (!e.taken) apply_editor_key(app, e);
}

}  // namespace tarn
