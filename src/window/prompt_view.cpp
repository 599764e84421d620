// The two modal dialogs: the file dialog (new file, new folder, rename, delete) and the
// unsaved-changes prompt. Both are centred ImGui modals over a dimming backdrop, closed only
// through their own buttons (or Enter / Escape), never by a click beside them.
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <string>

#include "core/visible_name.h"
#include "window/modal_actions.h"
#include "window/modals_view.h"
#include "window/file_dialog_view.h"
#include "ui/glyphs/glyphs.h"
#include "ui/keyboard_field.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

constexpr ImGuiWindowFlags MODAL = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_AlwaysAutoResize;

// Opens the modal when it is not open yet and places it in the middle of the window.
bool begin_modal(const char* id) {
  if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + vp->WorkSize.x * 0.5f, vp->WorkPos.y + vp->WorkSize.y * 0.5f),
                          ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  return ImGui::BeginPopupModal(id, nullptr, MODAL);
}

// The last component when it is a normal name; else empty.
// The entry's name as the dialog draws it (control characters made visible).
std::string file_name_of(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  if (name.empty() || name == "." || name == "..") return {};
  return visible_name(name.native());
}

struct DialogText {
  const char* heading;
  std::string label;
  bool name_field;
};

DialogText dialog_text(const FileDialog& dialog) {
  return std::visit(
      [](const auto& d) -> DialogText {
        using D = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<D, FileDialogNewFile>)
          return {"Create New File", "In " + visible_name(d.folder.native()), true};
        else if constexpr (std::is_same_v<D, FileDialogNewFolder>)
          return {"Create New Folder", "In " + visible_name(d.folder.native()), true};
        else if constexpr (std::is_same_v<D, FileDialogRename>)
          return {"Rename", "Rename " + file_name_of(d.path), true};
        else
          return {"Delete", "Are you sure you want to permanently delete \"" + file_name_of(d.path) + "\"?", false};
      },
      dialog);
}

void name_field(AppState& app) {
  // Typing always goes to the name (ui/keyboard_field.h); Enter and Escape are the buttons'.
  ui::KeyboardField field;
  field.width = 280.0f;
  field.window_keys = {Key::Enter, Key::Escape};
  ui::keyboard_field("##file_dialog_name", app.windows.file_dialog_input, field);
}

// Escape as a key press (not a repeat), with any modifiers; taken so nothing else sees it.
bool take_escape_press(FrameInput& input) {
  bool found = false;
  for (auto& e : input.events) {
    if (!e.waits_for(KeyTaker::Fields) || e.kind != InputEvent::Kind::Key || e.key != Key::Escape ||
        e.action != KeyAction::Press)
      continue;
    e.taken = true;
    found = true;
  }
  return found;
}

void close_popup_if_open(const char* id) {
  ImGuiContext& g = *ImGui::GetCurrentContext();
  const ImGuiID popup = ImGui::GetID(id);
  for (int level = 0; level < g.OpenPopupStack.Size; ++level) {
    if (g.OpenPopupStack[level].PopupId != popup) continue;
    ImGui::ClosePopupToLevel(level, true);
    return;
  }
}

}  // namespace

void close_stale_modals(const AppState& app) {
  if (!app.windows.file_dialog || prompt_pending(app.windows.pending_prompt)) close_popup_if_open(FILE_DIALOG_ID);
  if (!prompt_pending(app.windows.pending_prompt)) close_popup_if_open(PROMPT_ID);
}

void draw_file_dialog(AppState& app, FrameInput& input) {
  if (!app.windows.file_dialog) return;
  // A copy: the action may replace or clear the dialog.
  const FileDialog dialog = *app.windows.file_dialog;
  std::optional<DeferredAction> action;
  bool close = false;
  if (begin_modal(FILE_DIALOG_ID)) {
    DialogText text = dialog_text(dialog);
    ui::heading(text.heading);
    ImGui::TextUnformatted(display(text.label).c_str());
    if (text.name_field) name_field(app);
    file_dialog_buttons(dialog, app.windows.file_dialog_input, action, close, input);
    if (close) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  act_on_file_dialog(app, action, close);
}

void unsaved_prompt_buttons(std::optional<PromptAnswer>& answer, FrameInput& input) {
  if (ImGui::Button(display("Save").c_str())) answer = PromptAnswer::Save;
  ImGui::SameLine();
  if (ImGui::Button(display("Don't Save").c_str())) answer = PromptAnswer::DontSave;
  ImGui::SameLine();
  if (ImGui::Button(display("Cancel").c_str())) answer = PromptAnswer::Cancel;
  if (take_escape_press(input)) answer = PromptAnswer::Cancel;
}

bool draw_unsaved_prompt(AppState& app, FrameInput& input) {
  if (drop_prompt_for_closed_document(app)) return true;
  std::string text = prompt_text(app);
  if (text.empty()) {
    app.windows.pending_prompt = PromptNone{};
    return true;
  }
  std::optional<PromptAnswer> answer;
  ImGui::SetNextWindowContentSize(ImVec2(320.0f, 0.0f));
  if (begin_modal(PROMPT_ID)) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 320.0f);
    ImGui::TextUnformatted(display(text).c_str());
    ImGui::PopTextWrapPos();
    unsaved_prompt_buttons(answer, input);
    if (answer) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
  }
  if (!answer) return true;
  return !act_on_prompt_answer(app, *answer);
}

}  // namespace tarn
