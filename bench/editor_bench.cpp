// Code editor costs in headless frames (HeadlessUi): a whole frame (run_frame) and the editor
// widget alone, with a 10 KiB file and with a 20 MiB file scrolled to its middle, word wrap
// off and on; a keystroke in the 20 MiB file; the heap a 20 MiB file takes over an empty
// editor; a frame and a keystroke on one very long line (a letter under a million combining
// marks, 20 MB of one line of code). Goals: a 20 MiB frame at most 1.5 × a 10 KiB frame; every
// keystroke (line breaks included) well under a 16 ms frame, one in a line of 20 MB under 100 ms;
// memory under 4 × the file's size. Run from a Release build:
//   build-*/bench/editor_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <malloc.h>
#include <stdlib.h>

#include <string>

#include "app/headless.h"
#include "window/code_editor_view.h"
#include "document/document_edit.h"
#include "editor/editor_viewport.h"
#include "folding/fold_regions.h"
#include "window/create_app.h"
#include "ui/imgui_input.h"

namespace tarn {
namespace {

constexpr size_t SMALL = 10 * 1024;
constexpr size_t HUGE = 20 * 1024 * 1024;

// Code-like text of about `bytes`: functions with braces, indented lines of varied length and
// now and then a long one (which wraps).
std::string code_text(size_t bytes) {
  std::string t;
  t.reserve(bytes + 256);
  for (size_t n = 0; t.size() < bytes; ++n) {
    t += "int function_" + std::to_string(n) + "(int a, int b) {\n";
    t += "    int value = a * " + std::to_string(n % 97) + " + b; // a comment about the value\n";
    t += "    if (value > 10) {\n";
    t += "        value -= compute(value, \"text\");\n";
    t += "    }\n";
    if (n % 8 == 0) t += "    // " + std::string(180, 'x') + " a long comment line that wraps somewhere\n";
    t += "    return value;\n}\n\n";
  }
  t.resize(bytes);
  return t;
}

// The session may be saved by what the frames do: keep it away from the real home folder.
void private_home() {
  static bool done = [] {
    char dir[] = "/tmp/tarn-editor-bench-XXXXXX";
    if (mkdtemp(dir)) {
      setenv("HOME", dir, 1);
      unsetenv("XDG_CONFIG_HOME");
    }
    return true;
  }();
  (void)done;
}

size_t heap_in_use() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

struct Session {
  HeadlessUi ui;
  AppState app;
  FrameInput input;

  Session(size_t bytes, bool wrap) {
    private_home();
    app.exit_process = [](int) {};
    SessionState session;
    session.settings.auto_check_updates = false;
    create_app(app, std::make_shared<GuiHandle>(), session, std::nullopt);
    ui.attach(app);
    app.terminal.visible = false;
    app.settings.word_wrap = wrap;
    Document& doc = app.active();
    std::string text = code_text(bytes);
    set_document_text(doc, text);
    set_saved_text(doc, std::move(text));
    recompute_document_lines(doc);
    frame();
    frame();
    app.ui.focus_request = editor_id(app);
    // The caret and the view in the middle of the text.
    app.pending_jump = PendingJump{doc.id, doc.text.size() / 2};
    frame();
    frame();
  }
  void frame() { ui.frame(app, input); }
  // A frame of the editor widget alone: the same window, no other panel.
  void widget_frame() {
    ++app.ui.frame;
    for (InputEvent& e : input.events) e.to = KeyTaker::Editor;  // the editor has the keyboard
    feed_imgui_input(input);
    ImGui::NewFrame();
    release_tapped_keys();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(ui.width(), ui.height()));
    ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration);
    code_editor(app, app.active().id, input);
    ImGui::End();
    ImGui::Render();
    input.clear();
  }
};

void BM_Frame(benchmark::State& state) {
  Session s(state.range(0) ? HUGE : SMALL, state.range(1) != 0);
  for (auto _ : state) s.frame();
  state.SetLabel(std::string(state.range(0) ? "20 MiB, middle" : "10 KiB") + (state.range(1) ? ", wrap" : ""));
}
BENCHMARK(BM_Frame)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

void BM_WidgetFrame(benchmark::State& state) {
  Session s(state.range(0) ? HUGE : SMALL, state.range(1) != 0);
  for (auto _ : state) s.widget_frame();
  state.SetLabel(std::string(state.range(0) ? "20 MiB, middle" : "10 KiB") + (state.range(1) ? ", wrap" : ""));
}
BENCHMARK(BM_WidgetFrame)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// One key per frame in the middle of the 20 MiB text, the text keeping its size. Typing: a
// character, then Delete (the widget's own edits; the line count stays). Lines: Enter, then
// Backspace over the line break (Enter goes through the editor keys, and a changed line count
// makes the document's fold regions and gutter text be worked out again).
void BM_Keystroke(benchmark::State& state) {
  Session s(HUGE, state.range(0) != 0);
  const bool lines = state.range(1) != 0;
  const bool full = state.range(2) != 0;
  int n = 0;
  for (auto _ : state) {
    if (n++ % 2 == 0) s.input.events.push_back(lines ? key_event(Key::Enter) : text_event('x'));
    else s.input.events.push_back(key_event(lines ? Key::Backspace : Key::ArrowLeft));
    if (!lines && n % 2 == 0) s.input.events.push_back(key_event(Key::Delete));
    if (full) s.frame();
    else s.widget_frame();
  }
  state.SetLabel(std::string(lines ? "Enter/Backspace" : "typing") + (full ? ", whole frame" : ", widget") +
                 (state.range(0) ? ", wrap" : ""));
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// One line break per measured frame in the middle of the 20 MiB text, caret at a line start:
// Enter (through the editor keys), or Backspace over the line break (the editor keys' pair
// check, then the widget's own deletion). The other key of the pair runs untimed in between,
// so the text keeps its size. Both change the line count: the gutter follows at once, the fold
// regions wait for the typing to settle.
void BM_LineBreak(benchmark::State& state) {
  Session s(HUGE, state.range(0) != 0);
  const bool enter = state.range(1) == 0;
  Document& doc = s.app.active();
  EditorState& st = s.app.editors[s.app.active().id];
  st.cursor = st.anchor = doc.text.find('\n', doc.text.size() / 2) + 1;
  s.frame();
  auto key = [&](Key k) {
    s.input.events.push_back(key_event(k));
    s.frame();
  };
  const size_t size = doc.text.size();
  for (auto _ : state) {
    if (enter) {
      key(Key::Enter);
      state.PauseTiming();
      key(Key::Backspace);
      state.ResumeTiming();
    } else {
      state.PauseTiming();
      key(Key::Enter);
      state.ResumeTiming();
      key(Key::Backspace);
    }
  }
  if (doc.text.size() != size) state.SkipWithError("the text changed size");
  state.SetLabel(std::string(enter ? "Enter" : "Backspace over a line break") + ", whole frame" +
                 (state.range(0) ? ", wrap" : ""));
}
BENCHMARK(BM_LineBreak)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A frame and a keystroke in the middle of one very long line: a letter under a million
// combining marks (2 MB), or 20 MB of code on one line; word wrap off and on. A keystroke lays
// the line out again (once per revision); a frame without one draws only what is visible.
void BM_LongLine(benchmark::State& state) {
  const bool marks = state.range(0) == 0;
  const bool typing = state.range(2) != 0;
  std::string line;
  if (marks) {
    line = "a";
    for (int i = 0; i < 1'000'000; ++i) line += "\u0301";
  } else {
    line = code_text(HUGE);
    for (char& c : line)
      if (c == '\n') c = ' ';
  }
  Session s(SMALL, state.range(1) != 0);
  Document& doc = s.app.active();
  set_document_text(doc, line + "\n");
  set_saved_text(doc, line + "\n");
  recompute_document_lines(doc);
  s.app.pending_jump = PendingJump{doc.id, line.size() / 2};
  s.frame();
  s.frame();
  int n = 0;
  for (auto _ : state) {
    if (typing) s.input.events.push_back(n++ % 2 == 0 ? text_event('x') : key_event(Key::Backspace));
    s.frame();
  }
  state.SetLabel(std::string(marks ? "a letter under a million marks" : "20 MB on one line") +
                 (typing ? ", keystroke" : ", frame") + (state.range(1) ? ", wrap" : ""));
}
BENCHMARK(BM_LongLine)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// Heap taken by a 20 MiB file (its text and saved copy, line index, gutter text, fold regions,
// the editor's caches) over an empty editor.
void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    Session empty(0, state.range(0) != 0);
    size_t before = heap_in_use();
    size_t document_only = before;
    {
      Document& doc = empty.app.active();
      std::string text = code_text(HUGE);
      set_document_text(doc, text);
      set_saved_text(doc, std::move(text));
      recompute_document_lines(doc);
      document_only = heap_in_use();
      empty.app.pending_jump = PendingJump{doc.id, doc.text.size() / 2};
      for (int i = 0; i < 4; ++i) empty.frame();
    }
    size_t after = heap_in_use();
    double over = static_cast<double>(after) - static_cast<double>(before);
    state.counters["MiB_over_empty"] = over / (1024.0 * 1024.0);
    state.counters["x_file_size"] = over / static_cast<double>(HUGE);
    // What the frames added on top of the document's own data (the editor's caches and more).
    state.counters["frames_MiB"] = (static_cast<double>(after) - static_cast<double>(document_only)) / (1024.0 * 1024.0);
  }
  state.SetLabel(state.range(0) ? "wrap" : "no wrap");
}
BENCHMARK(BM_Memory)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn
