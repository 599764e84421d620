// FIXME(commands step): the shortcut list comes with the commands step.
#include "commands/shortcuts.h"

namespace tarn {

void handle_shortcuts(AppState& app, FrameInput& input) { handle_editor_keys(app, input); }
void handle_editor_keys(AppState&, FrameInput&) {}

}  // namespace tarn
