// Quick-open indexing and project search on the task runner: the walk and the search run on a
// worker with their inputs copied and report through the background channel (background.h),
// whose messages the frame applies with the others (apply_search_message). A project search
// hands its hits over file by file as it goes; starting a new one cancels the old, and a stale
// result (an older generation) is dropped. Without a runner (tests of logic without frames)
// the work runs at once where it is asked for. No ImGui here.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "search/search_messages.h"

namespace tarn {

struct AppState;

struct SearchJobs {
  uint64_t index_generation = 0;
  bool indexing = false;
  std::shared_ptr<std::atomic<bool>> index_cancel;
  std::shared_ptr<std::atomic<bool>> search_cancel;
};

// Sets the quick-open root and rebuilds the index when it differs from the indexed one (also
// when the project closes, which empties it). set_project_root calls this.
void set_quick_open_root(AppState& app, const std::optional<std::filesystem::path>& root);
// Rebuilds the index from the current quick-open root unconditionally (the sidebar's Refresh).
void rebuild_quick_open_index(AppState& app);

// Runs the project search for the window's query and toggles, replacing the previous results;
// an unfinished previous search is cancelled.
void start_project_search(AppState& app);

// Applies what a walk or a search reported (main thread, from apply_background_result).
void apply_search_message(AppState& app, QuickOpenIndexed message);
void apply_search_message(AppState& app, SearchProgress message);
void apply_search_message(AppState& app, SearchFinished message);

// Nothing indexing or searching (tests wait for this).
bool search_jobs_idle(const AppState& app);

}  // namespace tarn
