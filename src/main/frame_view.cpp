// FIXME(frame step): the panels, central panes and modal windows are being built; this frame
// sets the title and draws the active document's text.
#include "main/frame_view.h"

#include <imgui.h>

#include "documents/document.h"
#include "main/session.h"
#include "ui/glyphs/glyphs.h"
#include "ui/imgui_input.h"

namespace tarn {

// A close request is settled before any drawing. With nothing modified the session is saved before
// the exit call, and the return skips the ImGui frame; otherwise the quit prompt is set and the
// frame goes on.
void run_frame(AppState& app, FrameInput& input) {
  app.ui.now = std::chrono::steady_clock::now();
  ++app.ui.frame;
  if (input.close_requested && !app.quit_confirmed) {
    bool any_modified = false;
    for (const auto& d : app.documents) any_modified = any_modified || is_modified(d);
    if (!any_modified) {
      save_session(app);
      app.exit_process(0);
      return;
    }
    app.pending_prompt = PromptQuit{};
  }
  const Document& active = app.active();
  // A modified document titled "a.txt" gives "● a.txt — Tarn".
  std::string title = std::string(is_modified(active) ? "\u25CF " : "") + document_title(active) + " \u2014 Tarn";
  if (app.ui.window) app.ui.window->set_title(title);

  // Input goes in before NewFrame, which is where ImGui takes up the events queued for the frame.
  feed_imgui_input(input, false);
  ImGui::NewFrame();
  ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(vp->WorkPos);
  ImGui::SetNextWindowSize(vp->WorkSize);
  ImGui::Begin("##central", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  ImGui::TextUnformatted(display(app.active().text).c_str());
  ImGui::End();
  ImGui::Render();
}

}  // namespace tarn
