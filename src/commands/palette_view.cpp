// FIXME(commands step): the palette's input and list come with the commands step.
#include "commands/palette_view.h"

#include <imgui.h>

namespace tarn {

void command_palette_window(AppState&, std::optional<std::string>&, bool& close, FrameInput& input) {
  if (input.has_key_down(Key::Escape)) close = true;
}

}  // namespace tarn
