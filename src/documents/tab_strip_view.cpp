// FIXME(tab strip step): tabs come with the tab strip step.
#include "documents/tab_strip_view.h"

#include <imgui.h>

#include "ui/glyphs/glyphs.h"

namespace tarn {

void tab_strip(AppState& app, FrameInput&) {
  for (size_t i = 0; i < app.documents.size(); ++i) {
    if (i) ImGui::SameLine();
    std::string label = display(document_title(app.documents[i])) + "##tab" + std::to_string(i);
    if (ImGui::Selectable(label.c_str(), i == app.active_document, 0, ImVec2(0, 0))) app.active_document = i;
  }
}

}  // namespace tarn
