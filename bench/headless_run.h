// The process's own CPU time and peak memory, and an editor started as the application starts
// it (private HOME, no update check, drawer hidden) whose frames run until it asks for none at
// once. markdown_rest and pathological_files run on it (open_huge_bench reads the memory); the
// other headless drivers start their own, with a command-line path, settings, background work,
// an OpenGL context or their document in place before the first frame.
#pragma once
#include <imgui.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/headless.h"
#include "core/gui_handle.h"
#include "window/app_state.h"
#include "window/background.h"
#include "window/create_app.h"

namespace tarn::bench {

// The CPU this process has used so far, every thread, in milliseconds.
inline double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's peak resident memory so far.
inline double peak_rss_mib() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// The editor in a 1100 x 720 headless window, its first frame drawn; HOME is `home`.
struct HeadlessEditor {
  explicit HeadlessEditor(const std::filesystem::path& home) {
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    app.exit_process = [](int) {};
    SessionState session;
    session.settings.auto_check_updates = false;
    create_app(app, gui, session, std::nullopt);
    ui.attach(app);
    app.terminal.visible = false;
    ui.frame(app);
  }
  ~HeadlessEditor() { stop_background_work(app); }
  HeadlessEditor(const HeadlessEditor&) = delete;
  HeadlessEditor& operator=(const HeadlessEditor&) = delete;

  // True when the editor asked for a frame sooner than a caret blink would.
  bool wants_frame_soon() {
    auto deadline = gui->take_deadline();
    return deadline && *deadline - std::chrono::steady_clock::now() < std::chrono::milliseconds(100);
  }

  HeadlessUi ui{1100, 720};
  AppState app;
  std::shared_ptr<GuiHandle> gui = std::make_shared<GuiHandle>();
};

// The frames until the editor is quiet: three in a row that ask for no further frame at once
// (nor are `busy`), at most 5000; the first and the worst frame's time.
struct Settling {
  size_t frames = 0;  // before the quiet ones
  bool idle = false;
  double first_ms = 0, worst_ms = 0;
};
inline Settling frames_until_quiet(HeadlessEditor& editor, const std::function<bool()>& busy = {}) {
  using clock = std::chrono::steady_clock;
  Settling s;
  int quiet = 0;
  while (s.frames < 5000 && quiet < 3) {
    const auto t0 = clock::now();
    editor.ui.frame(editor.app);
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    if (s.frames == 0) s.first_ms = ms;
    s.worst_ms = std::max(s.worst_ms, ms);
    ++s.frames;
    const bool asked = editor.wants_frame_soon();
    const bool working = busy && busy();
    quiet = asked || working ? 0 : quiet + 1;
  }
  s.idle = quiet >= 3;
  s.frames -= static_cast<size_t>(quiet);
  return s;
}

}  // namespace tarn::bench
