// Worst frame while scrolling a 1 MiB Markdown file in the preview, in whole headless frames
// (run_frame, HeadlessUi): the first frame, the frames the page takes to fill in (parse and
// layout, a bounded amount per frame) and the worst of them, then frames that each scroll a
// wheel step of 120 points from the top to the bottom, in Preview and in Split mode. Goal: no
// scrolling frame over 16 ms. Prints a table; run through bench/markdown_scroll.sh.
#include <imgui.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/headless.h"
#include "document/document_edit.h"
#include "viewers/markdown_cache.h"
#include "window/create_app.h"

namespace tarn {
namespace {

// Varied Markdown of about `bytes`: headings, paragraphs with inline styles and links, lists,
// task lists, quotes, code blocks in two languages and tables.
std::string markdown_text(size_t bytes) {
  std::string t;
  t.reserve(bytes + 4096);
  for (size_t n = 0; t.size() < bytes; ++n) {
    t += "## Section " + std::to_string(n) + "\n\n";
    t += "A paragraph with **strong** and *emphasised* words, `inline code`, a [link](https://example.com/" +
         std::to_string(n) + ") and enough text to wrap over a few lines in a usual window width, so that "
         "the layout has real work to do for every one of these sections of the file.\n\n";
    t += "- first item\n- second item with `code`\n  - nested item\n- [x] done task\n- [ ] open task\n\n";
    t += "> A quoted line with *emphasis*.\n\n";
    if (n % 2 == 0) t += "```cpp\nint f(int a) {\n    return a * " + std::to_string(n) + "; // comment\n}\n```\n\n";
    else t += "```python\ndef f(a):\n    return a * " + std::to_string(n) + "  # comment\n```\n\n";
    if (n % 5 == 0) t += "| Name | Value | Note |\n|:--|--:|:-:|\n| a | 1 | x |\n| b | 22 | **y** |\n\n";
  }
  return t;
}

struct Figures {
  double first_ms = 0;
  size_t fill_frames = 0;
  double fill_worst_ms = 0;
  double median_ms = 0;
  double p99_ms = 0;
  double worst_ms = 0;
  size_t frames = 0;
};

Figures scroll_through(MarkdownMode mode) {
  char dir[] = "/tmp/tarn-markdown-bench-XXXXXX";
  if (mkdtemp(dir)) {
    setenv("HOME", dir, 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  HeadlessUi ui(1100, 720);
  AppState app;
  app.exit_process = [](int) {};
  SessionState session;
  session.settings.auto_check_updates = false;
  create_app(app, std::make_shared<GuiHandle>(), session, std::nullopt);
  ui.attach(app);
  app.terminal.visible = false;
  Document& doc = app.active();
  set_document_text(doc, markdown_text(1024 * 1024));
  doc.language = "Markdown";
  doc.markdown_mode = mode;
  using clock = std::chrono::steady_clock;
  auto timed = [&] {
    auto t0 = clock::now();
    ui.frame(app);
    return std::chrono::duration<double, std::milli>(clock::now() - t0).count();
  };
  Figures f;
  f.first_ms = timed();
  MarkdownCache& cache = markdown_cache_of(app.active());
  for (f.fill_frames = 1; !markdown_complete(cache) && f.fill_frames < 10000; ++f.fill_frames)
    f.fill_worst_ms = std::max(f.fill_worst_ms, timed());
  for (int i = 0; i < 3; ++i) timed();  // the atlas takes the page's glyphs
  const float height = cache.layout.height;
  std::vector<double> times;
  for (float y = 0; y < height; y += 120.0f) {
    cache.scroll_to = y;
    times.push_back(timed());
  }
  std::sort(times.begin(), times.end());
  f.frames = times.size();
  if (!times.empty()) {
    f.median_ms = times[times.size() / 2];
    f.p99_ms = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    f.worst_ms = times.back();
  }
  return f;
}

}  // namespace
}  // namespace tarn

int main() {
  using namespace tarn;
  std::printf("%-10s %8s %10s %12s %14s %8s %10s %10s %10s\n", "mode", "frames", "first ms", "fill frames",
              "worst fill ms", "scrolls", "median ms", "p99 ms", "worst ms");
  for (auto [mode, name] : {std::pair{MarkdownMode::Preview, "Preview"}, std::pair{MarkdownMode::Split, "Split"}}) {
    Figures f = scroll_through(mode);
    std::printf("%-10s %8zu %10.2f %12zu %14.2f %8zu %10.3f %10.3f %10.3f\n", name, f.frames + f.fill_frames + 3,
                f.first_ms, f.fill_frames, f.fill_worst_ms, f.frames, f.median_ms, f.p99_ms, f.worst_ms);
  }
  return 0;
}
