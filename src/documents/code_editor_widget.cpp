// FIXME(editor step): the editor widget comes with the editor step; this shows the text.
#include "documents/code_editor_widget.h"

#include <imgui.h>

#include "ui/glyphs/glyphs.h"

namespace tarn {

void code_editor(AppState& app, size_t index, FrameInput&) {
  if (index >= app.documents.size()) return;
  ImGui::TextUnformatted(display(app.documents[index].text).c_str());
}

}  // namespace tarn
