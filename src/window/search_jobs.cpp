/*
 * Starts the quick-open walk and the project search, and applies what they report to the app
 * state. Each start raises a generation number, cancels the previous job through its shared flag
 * and hands the new job copies of its inputs. The job's messages carry that number back, and the
 * apply functions drop those whose number is no longer current.
 */
#include "window/search_jobs.h"

#include "core/path_key.h"
#include "core/white_space.h"
#include "search/quick_open_index.h"
#include "window/app_state.h"
#include "window/background.h"

namespace tarn {
namespace {

// Raises the flag the old job still holds, then makes a new one. Clearing and reusing a single
// flag could let the old job carry on.
std::shared_ptr<std::atomic<bool>> replace_cancel(std::shared_ptr<std::atomic<bool>>& slot) {
  if (slot) slot->store(true);
  slot = std::make_shared<std::atomic<bool>>(false);
  return slot;
}

}  // namespace

void apply_search_message(AppState& app, QuickOpenIndexed m) {
  if (m.generation != app.search_jobs.index_generation) return;  // a newer walk is under way
  app.search_jobs.indexing = false;
  app.quick_open.files = std::move(m.files);
  refresh_quick_open(app.quick_open);
}

void apply_search_message(AppState& app, SearchProgress m) {
  // Cancelling does not recall messages already sent: once the counter is 5, a batch stamped 4 is
  // dropped here.
  if (m.generation != app.project_search.counter) return;
  auto& results = app.project_search.results;
  results.insert(results.end(), std::make_move_iterator(m.hits.begin()), std::make_move_iterator(m.hits.end()));
}

void apply_search_message(AppState& app, SearchFinished m) {
  if (m.generation != app.project_search.counter) return;
  app.project_search.running = false;
  app.project_search.status = std::move(m.status);
  app.project_search.skipped = std::move(m.skipped);
}

void set_quick_open_root(AppState& app, const std::optional<std::filesystem::path>& root) {
  const auto& old = app.quick_open.root;
  // Two absent roots count as the same; when only one is set, the first test fails and neither is
  // dereferenced.
  const bool same = old.has_value() == root.has_value() && (!root || same_path(*old, *root));
  if (same) return;
  app.quick_open.root = root;
  rebuild_quick_open_index(app);
}

void rebuild_quick_open_index(AppState& app) {
  SearchJobs& jobs = app.search_jobs;
  const uint64_t generation = ++jobs.index_generation;
  auto cancel = replace_cancel(jobs.index_cancel);
  const std::optional<std::filesystem::path> root = app.quick_open.root;
  jobs.indexing = true;  // a walk done at once (no runner) clears it when applied
  run_in_background(app, std::nullopt, [generation, cancel, root]() -> BackgroundMessage {
    QuickOpenIndexed done{generation, {}};
    // Without a root the list stays empty, and applying it clears the old files.
    if (root) collect_project_files(*root, done.files, 0, cancel.get());
    return done;
  });
}

void start_project_search(AppState& app) {
  ProjectSearch& ps = app.project_search;
  SearchJobs& jobs = app.search_jobs;
  // Raised before the early return below, so even an empty query makes hits from the previous
  // search stale.
  const uint64_t generation = ++ps.counter;
  auto cancel = replace_cancel(jobs.search_cancel);
  ps.results.clear();
  ps.results.shrink_to_fit();
  ps.skipped.clear();
  const std::string query = ps.query;
  const std::optional<std::filesystem::path> root = app.root;
  const bool case_sensitive = ps.case_sensitive, regex = ps.use_regex;
  // The answers that need no walk are given at once.
  if (trim(query).empty() || !root) {
    // A cancelled search cannot clear this itself, as its finishing message is now stale.
    ps.running = false;
    ps.status = run_project_search(root, query, case_sensitive, regex, {}, [](std::vector<SearchMatch>) {}).status;
    return;
  }
  ps.running = true;
  ps.status = "Searching\u2026";
  if (app.background.runner) {
    // The hits go out file by file on the same channel the finished search reports on.
    Sender<TaskDone<BackgroundMessage>> progress = app.background.sender;
    // Captures by value because the job may outlive this call.
    auto job = [=]() mutable -> BackgroundMessage {
      SearchOutcome outcome = run_project_search(
          root, query, case_sensitive, regex, {},
          [&](std::vector<SearchMatch> hits) {
            progress.send(TaskDone<BackgroundMessage>{SearchProgress{generation, std::move(hits)}});
          },
          cancel.get());
      return SearchFinished{generation, std::move(outcome.status), std::move(outcome.skipped)};
    };
    if (app.background.runner->submit<BackgroundMessage>(app.background.sender, std::nullopt, std::move(job))) return;
  }
  // Reached without a runner or when submit returns false; the job held copies, so the inputs here
  // are still intact.
  SearchOutcome outcome = run_project_search(
      root, query, case_sensitive, regex, {},
      [&](std::vector<SearchMatch> hits) { apply_search_message(app, SearchProgress{generation, std::move(hits)}); },
      cancel.get());
  apply_search_message(app, SearchFinished{generation, std::move(outcome.status), std::move(outcome.skipped)});
}

bool search_jobs_idle(const AppState& app) { return !app.search_jobs.indexing && !app.project_search.running; }

}  // namespace tarn
