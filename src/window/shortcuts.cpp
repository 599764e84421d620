// The global shortcuts are the command rows' keys (window/command_registry.cpp), checked over
// the frame's input before it is routed. A press that a shortcut takes is gone for every later
// check and for every holder of the keyboard; the editor keys and typing aids are the editor
// widget's, offered the events routed to it (editor/editor_keys.h). No ImGui here.
#include "window/shortcuts.h"

#include "commands/command_keys.h"
#include "window/command_registry.h"
#include "window/frame_logic.h"

namespace tarn {

void handle_shortcuts(AppState& app, FrameInput& input) {
  // Built once per key map: the rows never change while the program runs.
  static const std::vector<KeyCheck> mac_order = key_check_order(command_registry(), KeyMapKind::MacOS);
  static const std::vector<KeyCheck> linux_order = key_check_order(command_registry(), KeyMapKind::Linux);
  const KeyMapKind map = app.ui.key_map;
  run_command_keys(map == KeyMapKind::Linux ? linux_order : mac_order, app, map, terminal_has_keyboard(app), input,
                   app.ui.held_keys);
}

}  // namespace tarn
