// What the per-frame method does with the replies of the floating windows and the modal
// dialogs, right after drawing each one (draw, then act). No ImGui here: tests call these with
// no frame. The branch switcher's replies are in branch_actions.h.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "window/app_state.h"

namespace tarn {

void act_on_quick_open(AppState& app, const std::optional<std::filesystem::path>& picked, bool close);
void act_on_palette(AppState& app, const std::optional<std::string>& picked, bool close);
void act_on_go_to_line(AppState& app, bool submit, bool close);
// Runs the posted action once (then it is gone), then closes the dialog when asked.
void act_on_file_dialog(AppState& app, std::optional<DeferredAction>& action, bool close);


// The prompt's question; empty when no prompt is pending.
std::string prompt_text(const AppState& app);
// A close prompt whose document was closed meanwhile is dropped, with a status message (true);
// nothing else is (false).
bool drop_prompt_for_closed_document(AppState& app);
// Carries out the answer of the pending prompt (which is reset first). True when the process
// was told to end: the caller must stop at once. A close answer whose document was closed
// meanwhile is dropped with a status message; it never closes another.
bool act_on_prompt_answer(AppState& app, PromptAnswer answer);

}  // namespace tarn
