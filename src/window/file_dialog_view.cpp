// The button rows of the file-operation dialogs: the confirming button and Cancel. Enter
// confirms (not in Delete), Escape cancels; repeats count, whatever the modifiers.
#include "window/file_dialog_view.h"

#include <imgui.h>

#include "ui/glyphs/glyphs.h"
#include "window/file_actions.h"

namespace tarn {
namespace {

const char* confirm_label(const FileDialog& dialog) {
  if (std::holds_alternative<FileDialogRename>(dialog)) return "Rename";
  if (std::holds_alternative<FileDialogDelete>(dialog)) return "Delete";
  return "Create";
}

}  // namespace

void file_dialog_buttons(const FileDialog& dialog, const std::string& typed_name,
                         std::optional<DeferredAction>& action, bool& close, FrameInput& input) {
  const bool is_delete = std::holds_alternative<FileDialogDelete>(dialog);
  bool confirm = ImGui::Button(confirm_label(dialog));
  ImGui::SameLine();
  const bool cancel = ImGui::Button("Cancel");
  // Taken either way, so a Return in the Delete dialog reaches nothing behind it.
  const bool enter = input.take_key_down(Key::Enter);
  const bool escape = input.take_key_down(Key::Escape);
  if (!is_delete) confirm = confirm || enter;
  if (confirm) {
    if (auto posted = confirm_file_dialog(dialog, typed_name)) action = std::move(*posted);
    close = true;
  } else if (cancel || escape) {
    close = true;
  }
}

}  // namespace tarn
