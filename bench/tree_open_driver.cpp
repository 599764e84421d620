// Opening a big project in headless frames, with the task runner as the window has it: the
// worst frame from construction until the tree is listed, then the worst frame while a folder
// of 10,000 entries opens, and what a frame with that folder open draws. Run by
// bench/tree_open.sh on a generated tree:
//   tree_open_driver <project folder> <name of the 10,000-entry folder at its top>
#include <imgui.h>
#include <imgui_internal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "app/headless.h"
#include "window/create_app.h"
#include "window/project.h"

namespace tarn {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

ImGuiWindow* tree_window() {
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (std::string(w->Name).find("##file_tree") != std::string::npos && w->Active) return w;
  return nullptr;
}

struct Run {
  HeadlessUi ui;
  AppState app;
  double worst = 0;
  int frames = 0;

  double frame() {
    const auto start = Clock::now();
    ui.frame(app);
    const double ms = ms_since(start);
    worst = std::max(worst, ms);
    ++frames;
    return ms;
  }
  // Frames (as an idle loop woken by the runner would draw them) until `done` holds.
  template <class Done>
  bool frames_until(Done done, double limit_ms = 120000) {
    const auto start = Clock::now();
    while (!done()) {
      if (ms_since(start) > limit_ms) return false;
      frame();
    }
    frame();
    return true;
  }
};

int run(const std::filesystem::path& project, const std::string& big) {
  char home[] = "/tmp/tarn-tree-bench-XXXXXX";
  if (!mkdtemp(home)) return 1;
  setenv("HOME", home, 1);
  unsetenv("XDG_CONFIG_HOME");

  Run r;
  r.app.exit_process = [](int) {};
  r.app.repaint_handle = std::make_shared<GuiHandle>();
  start_background_work(r.app);
  SessionState session;
  session.settings.auto_check_updates = false;
  const auto opened = Clock::now();
  create_app(r.app, r.app.repaint_handle, session, project);
  const double construct_ms = ms_since(opened);
  r.ui.attach(r.app);
  r.app.terminal.visible = false;
  const bool listed = r.frames_until([&] { return r.app.tree_cache.contains(PathKey(project)) && background_idle(r.app); });
  const double open_ms = ms_since(opened);
  std::printf("| step | frames | worst frame (ms) | total (ms) |\n|---|---|---|---|\n");
  std::printf("| construct (set_project_root) | - | - | %.1f |\n", construct_ms);
  std::printf("| open project, until the tree is listed%s | %d | %.2f | %.1f |\n", listed ? "" : " (TIMED OUT)",
              r.frames, r.worst, open_ms);

  // Open the big folder by clicking its header (first row: folders sort first).
  ImGuiWindow* tree = tree_window();
  if (!tree) {
    std::printf("no tree drawn\n");
    return 1;
  }
  const float step = ImGui::GetTextLineHeight() + 6.0f + ImGui::GetStyle().ItemSpacing.y;
  r.worst = 0;
  r.frames = 0;
  const auto expand = Clock::now();
  r.ui.mouse_move(tree->Pos.x + 30.0f, tree->Pos.y + step * 0.5f);
  r.frame();
  r.ui.mouse_button(0, true);
  r.frame();
  r.ui.mouse_button(0, false);
  r.frame();
  const std::filesystem::path big_path = project / big;
  const bool expanded = r.frames_until([&] { return r.app.tree_cache.contains(PathKey(big_path)) && background_idle(r.app); });
  std::printf("| expand %s (10,000 entries)%s | %d | %.2f | %.1f |\n", big.c_str(), expanded ? "" : " (TIMED OUT)",
              r.frames, r.worst, ms_since(expand));

  // Steady frames with the folder open.
  r.worst = 0;
  r.frames = 0;
  double total = 0;
  for (int i = 0; i < 200; ++i) total += r.frame();
  tree = tree_window();
  std::printf("| frame with it open (200 frames) | %d | %.2f | mean %.3f |\n", r.frames, r.worst, total / 200);
  if (tree)
    std::printf("\ntree rows in the scroll range: %.0f; vertices drawn in the tree: %d\n",
                tree->ContentSize.y / step, tree->DrawList->VtxBuffer.Size);
  stop_background_work(r.app);
  return listed && expanded ? 0 : 1;
}

}  // namespace
}  // namespace tarn

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <project folder> <big folder name>\n", argv[0]);
    return 2;
  }
  return tarn::run(argv[1], argv[2]);
}
