// The button rows of the file-operation dialogs. Each posts at most one action and sets
// `close` when the dialog should go.
#pragma once
#include <optional>
#include <string>

#include "window/app_state.h"
#include "ui/input/input.h"

namespace tarn {

void file_dialog_buttons(const FileDialog& dialog, const std::string& typed_name,
                         std::optional<DeferredAction>& action, bool& close, FrameInput& input);

}  // namespace tarn
