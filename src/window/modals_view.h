// The floating windows and the modal dialogs, drawn last in every frame, each acted on right
// after it is drawn (modal_actions.h): quick open, command palette, go to line, project
// search, branch switcher, settings, About, the file dialog and the unsaved-changes prompt.
#pragma once
#include <optional>

#include "window/app_state.h"
#include "window/frame_logic.h"
#include "window/prompt.h"
#include "ui/input/input.h"

namespace tarn {

// `input` is the frame's input; `under` is what the windows below a modal dialog receive (an
// empty input while one is open, so a key meant for the dialog never reaches them). A window
// that was not open when the frame's keys were routed (`routed_to`: a palette row or a button
// opened it since) gets no key of this frame: the Enter that picked its row is not its own.
// False when the process was told to end: the frame must stop at once.
bool draw_modal_windows(AppState& app, FrameInput& input, FrameInput& under, const WindowsAtRouting& routed_to);

// Closes a modal dialog that ImGui still holds open though its state is gone (an action that
// cleared the file dialog without raising the close flag): a modal that is no longer drawn
// would still block the whole window. Right after ImGui::NewFrame.
void close_stale_modals(const AppState& app);

// The file dialog's modal (heading, label, name field, button row) and its action. Not drawn
// while a prompt is pending: the prompt is answered first and the dialog comes back after.
void draw_file_dialog(AppState& app, FrameInput& input);
// The unsaved-changes prompt's modal; false when its answer ended the process.
bool draw_unsaved_prompt(AppState& app, FrameInput& input);
// "Save", "Don't Save", "Cancel" in a row; Escape (any modifiers) answers Cancel. The last
// store of the frame wins.
void unsaved_prompt_buttons(std::optional<PromptAnswer>& answer, FrameInput& input);

// Ids of the two modal dialogs (fixed; tests look them up).
inline constexpr const char* FILE_DIALOG_ID = "##file_dialog";
inline constexpr const char* PROMPT_ID = "##unsaved_prompt";

}  // namespace tarn
