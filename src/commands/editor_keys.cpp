// FIXME(commands step): the editor keys come with the commands step.
#include "commands/editor_keys.h"

namespace tarn {

bool editor_keys_gate(const AppState&) { return false; }
bool apply_editor_key(AppState&, InputEvent&) { return false; }

}  // namespace tarn
