#include "window/clipboard_view.h"

#include <imgui.h>

namespace tarn {

void flush_clipboard_request(AppState& app) {
  if (!app.ui.clipboard_request) return;
  // The clipboard takes the real text, not the glyph layer's display form.
  ImGui::SetClipboardText(app.ui.clipboard_request->c_str());
  app.ui.clipboard_request.reset();
}

}  // namespace tarn
