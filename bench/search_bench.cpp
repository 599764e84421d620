// Project search over a tree, over one minified line of many MiB, and the quick-open filter over
// a path list. bench/search.sh makes a 50,000-file tree, a folder holding a 32 MiB one-line file
// and a 10,000-path list, points TARN_SEARCH_TREE, TARN_SEARCH_LONG and TARN_SEARCH_PATHS at
// them and compares with rg -j1 and fzf --filter in the same run; without them smaller ones are
// made here so the benchmark runs on its own. Also a regular expression with Unicode word
// classes, over the tree and over one large text as the find bar counts it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "search/project_search.h"
#include "search/quick_open_index.h"
#include "search/text_match.h"

namespace {

namespace fs = std::filesystem;
using namespace tarn;

std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && v[0] ? v : fallback;
}

// A small tree of its own: 2,000 files of about 2 KiB, one in a hundred holding the needle.
fs::path own_tree() {
  static fs::path root;
  if (!root.empty()) return root;
  root = fs::temp_directory_path() / "tarn-search-bench";
  fs::remove_all(root);
  std::string body;
  for (int l = 0; l < 40; ++l) body += "    int value_" + std::to_string(l) + " = compute(first, second) + 42;\n";
  for (int i = 0; i < 2000; ++i) {
    fs::path dir = root / ("d" + std::to_string(i / 100));
    fs::create_directories(dir);
    std::ofstream f(dir / ("f" + std::to_string(i) + ".c"));
    f << body;
    if (i % 100 == 0) f << "needle_token here\n";
  }
  return root;
}

void project_search(benchmark::State& state, bool case_sensitive, const char* query = "needle_token",
                    bool regex = false) {
  const fs::path root = env_or("TARN_SEARCH_TREE", "").empty() ? own_tree() : fs::path(env_or("TARN_SEARCH_TREE", ""));
  // Every file of the tree, like rg: the editor's own file and hit caps are lifted here.
  SearchLimits limits;
  limits.max_files = SIZE_MAX;
  limits.max_hits = SIZE_MAX;
  size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    run_project_search(root, query, case_sensitive, regex, limits,
                       [&](std::vector<SearchMatch> batch) { hits += batch.size(); });
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_ProjectSearch(benchmark::State& state) { project_search(state, true); }
void BM_ProjectSearchIgnoreCase(benchmark::State& state) { project_search(state, false); }
BENCHMARK(BM_ProjectSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ProjectSearchIgnoreCase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A folder of its own holding one minified bundle: an 8 MiB line of script-like tokens with a
// character that is not ASCII near its start and the needle every few KiB.
fs::path own_long_line() {
  static fs::path root;
  if (!root.empty()) return root;
  root = fs::temp_directory_path() / "tarn-search-bench-long";
  fs::remove_all(root);
  fs::create_directories(root);
  std::string line = "/*! (c) \xC2\xA9 bundle */";
  for (size_t i = 0; line.size() < (8u << 20); ++i) {
    if (i % 256 == 0) {
      line += "needle_token;";
    } else {
      line += "var a";
      line += std::to_string(i);
      line += "=f(b,c)+42;";
    }
  }
  std::ofstream(root / "app.min.js") << line;
  return root;
}

// One long line searched whole in each mode; `kept` is what the hits keep of it in bytes.
void long_line_search(benchmark::State& state, bool case_sensitive, bool regex) {
  const std::string given = env_or("TARN_SEARCH_LONG", "");
  const fs::path root = given.empty() ? own_long_line() : fs::path(given);
  SearchLimits limits;
  limits.max_hits = SIZE_MAX;
  size_t hits = 0, kept = 0;
  for (auto _ : state) {
    hits = kept = 0;
    run_project_search(root, regex ? "needle_\\w+" : "needle_token", case_sensitive, regex, limits,
                       [&](std::vector<SearchMatch> batch) {
                         hits += batch.size();
                         for (const auto& m : batch) kept += m.line_text().size();
                       });
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["kept"] = static_cast<double>(kept);
}

void BM_LongLineSearch(benchmark::State& state) { long_line_search(state, true, false); }
void BM_LongLineSearchIgnoreCase(benchmark::State& state) { long_line_search(state, false, false); }
void BM_LongLineSearchRegex(benchmark::State& state) { long_line_search(state, true, true); }
BENCHMARK(BM_LongLineSearch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LongLineSearchIgnoreCase)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LongLineSearchRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_ProjectSearchRegex(benchmark::State& state) { project_search(state, true, "\\bneedle_\\w+\\b", true); }
BENCHMARK(BM_ProjectSearchRegex)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The find bar's count over a 20 MiB text: every word followed by digits, on the window's thread.
void BM_FindWordsInLargeText(benchmark::State& state) {
  std::string text;
  while (text.size() < (20u << 20)) text += "    int value_42 = compute(first, second) + 42; // caf\u00e9 n\u00efve\n";
  size_t count = 0;
  for (auto _ : state) count = find_matches(text, "\\b\\w+_\\d+\\b", true, true).size();
  state.counters["matches"] = static_cast<double>(count);
}
BENCHMARK(BM_FindWordsInLargeText)->Unit(benchmark::kMillisecond)->UseRealTime();

std::vector<fs::path> bench_paths() {
  std::vector<fs::path> paths;
  std::string list = env_or("TARN_SEARCH_PATHS", "");
  if (!list.empty()) {
    std::ifstream f(list);
    for (std::string line; std::getline(f, line);)
      if (!line.empty()) paths.emplace_back(line);
    return paths;
  }
  for (int i = 0; i < 10000; ++i)
    paths.push_back("/proj/src/module_" + std::to_string(i % 97) + "/sub_" + std::to_string(i % 13) + "/file_" +
                    std::to_string(i) + (i % 3 ? ".cpp" : ".h"));
  return paths;
}

// One keystroke: the whole list scored and the best 50 kept, for each prefix of the query.
void BM_QuickOpenKeystroke(benchmark::State& state) {
  QuickOpen qo;
  qo.files = bench_paths();
  qo.root = env_or("TARN_SEARCH_ROOT", "/proj");
  const std::string query = env_or("TARN_SEARCH_QUERY", "srcfile12");
  size_t len = 0;
  for (auto _ : state) {
    len = len % query.size() + 1;
    qo.query = query.substr(0, len);
    refresh_quick_open(qo);
    benchmark::DoNotOptimize(qo.matches.data());
  }
  state.counters["paths"] = static_cast<double>(qo.files.size());
}
BENCHMARK(BM_QuickOpenKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
