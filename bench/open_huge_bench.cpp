// Opening the largest text file there is, in headless frames: 10 million one-character lines
// (20 MB, just under the text limit). Measures open_path alone, the first frame after it, and
// the heap the open document holds over an empty editor. Goals: open plus first frame well
// under 2 s; the document's heap under 200 MiB minus the editor's own base (the text is 20 MB,
// each line costs a few bytes more). bench/open_huge.sh measures the same from outside.
//   build-*/bench/open_huge_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/headless.h"
#include "headless_run.h"
#include "window/create_app.h"
#include "window/open_path.h"

namespace tarn {
namespace {

using bench::peak_rss_mib;

constexpr size_t LINES = 10'000'000;

// A private HOME (sessions are saved by opening) holding the file; made once.
const std::filesystem::path& huge_file() {
  static const std::filesystem::path path = [] {
    char dir[] = "/tmp/tarn-open-huge-bench-XXXXXX";
    std::filesystem::path home = mkdtemp(dir) ? dir : "/tmp";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    std::filesystem::path file = home / "huge.txt";
    std::string text;
    text.reserve(LINES * 2);
    for (size_t i = 0; i < LINES; ++i) text += "a\n";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }();
  return path;
}

size_t heap_in_use() {
  struct mallinfo2 mi = mallinfo2();
  return mi.uordblks + mi.hblkhd;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_OpenHuge(benchmark::State& state) {
  const std::filesystem::path& file = huge_file();
  for (auto _ : state) {
    HeadlessUi ui;
    AppState app;
    app.exit_process = [](int) {};
    SessionState session;
    session.settings.auto_check_updates = false;
    session.settings.word_wrap = state.range(0) != 0;
    create_app(app, std::make_shared<GuiHandle>(), session, std::nullopt);
    ui.attach(app);
    ui.frame(app);
    const size_t before = heap_in_use();
    const double peak_before = peak_rss_mib();

    auto t0 = std::chrono::steady_clock::now();
    open_path(app, file);
    const double open_s = seconds_since(t0);
    auto t1 = std::chrono::steady_clock::now();
    ui.frame(app);
    const double frame_s = seconds_since(t1);
    if (app.active().line_count != LINES + 1) state.SkipWithError("the file did not open whole");

    state.SetIterationTime(open_s + frame_s);
    state.counters["open_ms"] = open_s * 1000.0;
    state.counters["first_frame_ms"] = frame_s * 1000.0;
    // Only the first run starts below its peak: later ones show 0 unless they go higher.
    state.counters["peak_rss_growth_MiB"] = peak_rss_mib() - peak_before;
    state.counters["heap_MiB"] = (static_cast<double>(heap_in_use()) - static_cast<double>(before)) / (1 << 20);
  }
  state.SetLabel(state.range(0) ? "10M lines, wrap" : "10M lines");
}
BENCHMARK(BM_OpenHuge)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn
