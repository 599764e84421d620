// Folding on large files: fold all, unfold all and expanded_text on a 5 MiB JSON file with tens
// of thousands of blocks, the line/region recompute on a 20 MiB C-like file, and what a frame
// asks of a document after fold all (which must not grow with the file).
#include <benchmark/benchmark.h>

#include <string>

#include "document/document_edit.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "window/app_state.h"
#include "window/fold_commands.h"

namespace tarn {
namespace {

std::string make_json(size_t bytes) {
  std::string out = "[\n";
  for (size_t i = 0; out.size() < bytes; ++i) {
    std::string n = std::to_string(i);
    out += "  {\n    \"id\": " + n + ",\n    \"name\": \"item " + n + "\",\n    \"tags\": {\n      \"a\": 1,\n"
           "      \"b\": [1, 2, 3]\n    },\n    \"nested\": {\n      \"deep\": {\n        \"x\": \"{}\"\n"
           "      }\n    }\n  },\n";
  }
  out += "  {}\n]\n";
  return out;
}

std::string make_c_source(size_t bytes) {
  std::string out;
  for (size_t i = 0; out.size() < bytes; ++i) {
    std::string n = std::to_string(i);
    out += "// function " + n + "\nint f" + n + "(int x) {\n    if (x > " + n + ") {\n        x -= 1; /* \"}\" */\n"
           "    } else {\n        x += 2;\n    }\n    return x;\n}\n\n";
  }
  return out;
}

const std::string& json_5mib() {
  static const std::string text = make_json(5u << 20);
  return text;
}
const std::string& c_20mib() {
  static const std::string text = make_c_source(20u << 20);
  return text;
}

AppState app_with(const std::string& text, const char* language) {
  AppState app;
  Document doc = new_untitled_document();
  doc.language = language;
  set_saved_text(doc, text);
  set_document_text(doc, text);
  recompute_document_lines(doc);
  app.documents.push_back(std::move(doc));
  return app;
}

void BM_FoldAllJson5MiB(benchmark::State& state) {
  size_t blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    AppState app = app_with(json_5mib(), "JSON");
    state.ResumeTiming();
    fold_all(app);
    blocks = app.active().folded_blocks.size();
  }
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_FoldAllJson5MiB)->Unit(benchmark::kMillisecond);

void BM_UnfoldAllJson5MiB(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    AppState app = app_with(json_5mib(), "JSON");
    fold_all(app);
    state.ResumeTiming();
    unfold_all(app);
    if (app.active().text != json_5mib()) state.SkipWithError("round trip differs");
  }
}
BENCHMARK(BM_UnfoldAllJson5MiB)->Unit(benchmark::kMillisecond);

void BM_ExpandedTextJson5MiBFolded(benchmark::State& state) {
  AppState app = app_with(json_5mib(), "JSON");
  fold_all(app);
  for (auto _ : state) benchmark::DoNotOptimize(expanded_text(app.active()));
}
BENCHMARK(BM_ExpandedTextJson5MiBFolded)->Unit(benchmark::kMillisecond);

void BM_FoldAllC20MiB(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    AppState app = app_with(c_20mib(), "C");
    state.ResumeTiming();
    fold_all(app);
  }
}
BENCHMARK(BM_FoldAllC20MiB)->Unit(benchmark::kMillisecond);

// The regions found anew (a large text finds them once its edits settle; ensure_fold_regions
// finds them now).
void BM_RecomputeLinesC20MiB(benchmark::State& state) {
  AppState app = app_with(c_20mib(), "C");
  Document& doc = app.active();
  for (auto _ : state) {
    doc.fold_regions_due = std::chrono::steady_clock::now();
    ensure_fold_regions(doc);
  }
  state.counters["regions"] = static_cast<double>(doc.fold_regions.size());
}
BENCHMARK(BM_RecomputeLinesC20MiB)->Unit(benchmark::kMillisecond);

void BM_RecomputeLinesJson5MiB(benchmark::State& state) {
  AppState app = app_with(json_5mib(), "JSON");
  Document& doc = app.active();
  for (auto _ : state) {
    doc.fold_regions_due = std::chrono::steady_clock::now();
    ensure_fold_regions(doc);
  }
}
BENCHMARK(BM_RecomputeLinesJson5MiB)->Unit(benchmark::kMillisecond);

// What a keystroke that adds or removes a line costs here in a 20 MiB text: the count follows,
// the regions wait.
void BM_LineCountChangeC20MiB(benchmark::State& state) {
  AppState app = app_with(c_20mib(), "C");
  Document& doc = app.active();
  const size_t mid = doc.text.find('\n', doc.text.size() / 2) + 1;
  bool add = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (add) edit_document_text(doc, mid, 0, "\n");
    else edit_document_text(doc, mid, 1, "");
    add = !add;
    state.ResumeTiming();
    recompute_document_lines(doc);
  }
}
BENCHMARK(BM_LineCountChangeC20MiB)->Unit(benchmark::kMicrosecond);

// What every frame asks of the drawn document, before and after fold all: the line recompute,
// the modified test and the fold markers of 60 visible lines.
void frame_questions(benchmark::State& state, bool folded) {
  AppState app = app_with(c_20mib(), "C");
  if (folded) fold_all(app);
  Document& doc = app.active();
  is_modified(doc);
  for (auto _ : state) {
    recompute_document_lines(doc);
    bool any = is_modified(doc);
    for (size_t line = 1000; line < 1060; ++line) any = is_folded_line(doc, line) || any;
    benchmark::DoNotOptimize(any);
  }
}
void BM_FrameC20MiB(benchmark::State& state) { frame_questions(state, false); }
void BM_FrameC20MiBAfterFoldAll(benchmark::State& state) { frame_questions(state, true); }
BENCHMARK(BM_FrameC20MiB);
BENCHMARK(BM_FrameC20MiBAfterFoldAll);

// The first is_modified after a change with everything folded: one streaming comparison.
void BM_IsModifiedAfterEditFolded(benchmark::State& state) {
  AppState app = app_with(json_5mib(), "JSON");
  fold_all(app);
  Document& doc = app.active();
  for (auto _ : state) {
    touch_document(doc);
    benchmark::DoNotOptimize(is_modified(doc));
  }
}
BENCHMARK(BM_IsModifiedAfterEditFolded)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarn
