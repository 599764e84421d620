// FIXME(split pane step): header and menu come with the split pane step.
#include "documents/split_pane_view.h"

#include "documents/document_view.h"

namespace tarn {

void split_pane(AppState& app, size_t split_index, bool&, FrameInput& input) { document_view(app, split_index, input); }

}  // namespace tarn
