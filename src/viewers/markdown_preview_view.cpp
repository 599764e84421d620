// Not built yet: rendering Markdown (headings, lists, code blocks, links, images); the preview
// shows the source as wrapped text.
#include "viewers/markdown_preview_view.h"

#include <imgui.h>

#include "core/utf8.h"
#include "ui/widgets.h"

namespace tarn {
namespace {

// Wrapping is laid out anew every frame; a bounded prefix keeps a huge file's frame cheap.
constexpr size_t PREVIEW_BYTES = 64 * 1024;

}  // namespace

void markdown_preview(Document& doc) {
  ImGui::BeginChild("##markdown_preview", ImVec2(0, 0), false);
  if (doc.text.size() <= PREVIEW_BYTES) {
    ui::text_wrapped(doc.text);
  } else {
    ui::text_wrapped(std::string_view(doc.text).substr(0, floor_char_boundary(doc.text, PREVIEW_BYTES)));
    ui::text_weak("\u2026");
  }
  ImGui::EndChild();
}

}  // namespace tarn
