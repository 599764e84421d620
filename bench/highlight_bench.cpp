// Highlighting cost per frame on a 1 MiB C++ file: the first frame after opening it (rows at
// the top, rows near the end), and one keystroke in its middle. The goal is no frame over
// 16 ms from highlighting; the per-frame budget below is what the editor is expected to pass.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "document/document_edit.h"
#include "syntax/highlighting.h"

namespace tarn {
namespace {

using namespace std::chrono_literals;
constexpr auto FRAME_BUDGET = std::chrono::microseconds(8000);
constexpr size_t VISIBLE_ROWS = 60;

std::string cpp_text() {
  static const std::string text = [] {
    const std::string block =
        "// Computes a checksum over the records of one batch.\n"
        "template <typename T>\n"
        "static uint64_t checksum_batch(const std::vector<T>& records, int seed) {\n"
        "  /* the seed mixes into every step,\n"
        "     so equal batches of different runs differ */\n"
        "  uint64_t acc = 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(seed);\n"
        "  for (size_t i = 0; i < records.size(); ++i) {\n"
        "    const char* tag = \"record \\\"\" \"#\";\n"
        "    acc = (acc << 5) + (acc >> 2) + records[i].value * 31 + 'x' + 1.5e3;\n"
        "    if (acc % 7 == 0) { acc ^= std::hash<std::string>{}(tag); }\n"
        "  }\n"
        "#ifdef TRACE\n"
        "  std::printf(\"%llu\\n\", static_cast<unsigned long long>(acc));\n"
        "#endif\n"
        "  return acc;\n"
        "}\n\n";
    std::string t;
    while (t.size() + block.size() <= HIGHLIGHT_LIMIT - 16) t += block;
    return t;
  }();
  return text;
}

double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

LayoutInputs cpp_inputs() {
  LayoutInputs in;
  in.language = "C++";
  in.theme_index = CODE_THEME_DARK;
  return in;
}

// The first frame after opening: the rows at the top.
void BM_FirstFrameTop(benchmark::State& state) {
  const LayoutInputs in = cpp_inputs();
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    set_document_text(doc, cpp_text());
    state.ResumeTiming();
    bool done = update_highlighting(doc, in, VISIBLE_ROWS, FRAME_BUDGET);
    benchmark::DoNotOptimize(done);
  }
}
BENCHMARK(BM_FirstFrameTop)->Unit(benchmark::kMillisecond);

// Rows near the end: every line before them must go through the engine first, so this takes
// several frames of at most the budget each; the counters tell how many and the longest.
void BM_FramesToRowsNearEnd(benchmark::State& state) {
  const LayoutInputs in = cpp_inputs();
  double frames = 0, longest_ms = 0, longest_cpu_ms = 0, first_ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    set_document_text(doc, cpp_text());
    const size_t last = doc.line_starts.size() - 1;
    state.ResumeTiming();
    frames = 0;
    longest_ms = 0;
    longest_cpu_ms = 0;
    for (;;) {
      auto t0 = std::chrono::steady_clock::now();
      double c0 = thread_cpu_ms();
      bool done = update_highlighting(doc, in, last, FRAME_BUDGET);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longest_cpu_ms = std::max(longest_cpu_ms, thread_cpu_ms() - c0);
      if (frames == 0) first_ms = ms;
      longest_ms = std::max(longest_ms, ms);
      ++frames;
      if (done) break;
    }
  }
  state.counters["frames"] = frames;
  state.counters["first_frame_ms"] = first_ms;
  state.counters["longest_frame_ms"] = longest_ms;          // wall clock (a busy machine adds)
  state.counters["longest_frame_cpu_ms"] = longest_cpu_ms;  // this thread's own time
}
BENCHMARK(BM_FramesToRowsNearEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole text at once, without a budget: the engine's throughput on this file.
void BM_WholeTextNoBudget(benchmark::State& state) {
  const LayoutInputs in = cpp_inputs();
  for (auto _ : state) {
    state.PauseTiming();
    Document doc;
    set_document_text(doc, cpp_text());
    state.ResumeTiming();
    update_highlighting(doc, in, SIZE_MAX, std::chrono::microseconds(std::chrono::hours(1)));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * cpp_text().size()));
}
BENCHMARK(BM_WholeTextNoBudget)->Unit(benchmark::kMillisecond)->Iterations(3);

// One keystroke in the middle of the highlighted file, then the frame showing that place.
void BM_KeystrokeInMiddle(benchmark::State& state) {
  const LayoutInputs in = cpp_inputs();
  Document doc;
  set_document_text(doc, cpp_text());
  update_highlighting(doc, in, SIZE_MAX, std::chrono::microseconds(std::chrono::hours(1)));
  const size_t line = doc.line_starts.size() / 2;
  uint64_t lines_before = lines_highlighted(doc);
  bool insert = true;
  for (auto _ : state) {
    size_t pos = doc.line_starts[line] + 2;
    if (insert)
      edit_document_text(doc, pos, 0, "x");
    else
      edit_document_text(doc, pos, 1, "");
    insert = !insert;
    bool done = update_highlighting(doc, in, line + VISIBLE_ROWS, FRAME_BUDGET);
    benchmark::DoNotOptimize(done);
  }
  state.counters["lines_per_keystroke"] =
      static_cast<double>(lines_highlighted(doc) - lines_before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_KeystrokeInMiddle)->Unit(benchmark::kMicrosecond);

// Opening a block comment in the middle: every later line changes state, but only the visible
// ones are done in this frame.
void BM_OpenCommentInMiddle(benchmark::State& state) {
  const LayoutInputs in = cpp_inputs();
  Document doc;
  set_document_text(doc, cpp_text());
  update_highlighting(doc, in, SIZE_MAX, std::chrono::microseconds(std::chrono::hours(1)));
  const size_t line = doc.line_starts.size() / 2;
  bool insert = true;
  for (auto _ : state) {
    size_t pos = doc.line_starts[line];
    if (insert)
      edit_document_text(doc, pos, 0, "/*");
    else
      edit_document_text(doc, pos, 2, "");
    insert = !insert;
    bool done = update_highlighting(doc, in, line + VISIBLE_ROWS, FRAME_BUDGET);
    benchmark::DoNotOptimize(done);
  }
}
BENCHMARK(BM_OpenCommentInMiddle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarn
