// FIXME(document pane step): the bars, Markdown modes and viewers come with the pane step.
#include "documents/document_view.h"

#include "documents/code_editor_widget.h"

namespace tarn {

void document_view(AppState& app, size_t index, FrameInput& input) {
  if (index >= app.documents.size()) return;
  if (app.documents[index].is_text()) code_editor(app, index, input);
}

}  // namespace tarn
