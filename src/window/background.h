// The program's background work: one task runner, one channel of results, and what is under
// way. No trigger is disabled while its job runs: asked for again meanwhile, it is refused, left
// to the job running, run once more after it, or (a search) takes its place. Jobs get their
// inputs by value and return one of the messages below; the frame applies them on the main
// thread once per frame. Without a runner (tests that drive logic without frames) a job runs
// where it is asked for and its result is applied at once. No ImGui here.
#pragma once
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/channel.h"
#include "core/result.h"
#include "core/task_runner.h"
#include "document/document.h"
#include "git/git_messages.h"
#include "navigator/file_entry.h"
#include "navigator/task.h"
#include "search/search_messages.h"

namespace tarn {

struct AppState;

// ---- what jobs report ----------------------------------------------------------------------

// One folder of the file tree, read and sorted; stored only while `ticket` is current.
struct TreeListingRead {
  std::filesystem::path folder;
  uint64_t ticket = 0;
  std::vector<FileEntry> entries;
};

// The tasks of a project folder; applied only while it is still the project.
struct TasksDetected {
  std::filesystem::path root;
  std::vector<Task> tasks;
};

// A job whose effect is outside the program (the file manager asked to show a file).
struct NothingToApply {};

enum class DialogPurpose : uint8_t { OpenFiles, OpenFolder, SaveAs };

struct DialogDone {
  DialogPurpose purpose;
  // SaveAs: the document to save. By id: while the dialog is up, a drop or a job may open,
  // replace or close tabs; a document that is gone by then is not saved at all.
  DocumentId document;
  bool close_after = false;  // SaveAs: close the document once it is saved
  Result<std::vector<std::filesystem::path>> picked;  // empty when cancelled
};

using BackgroundMessage =
    std::variant<GitStatusRead, GitMarksRead, GitBranchesRead, GitOperationDone, GitDiffRead, DialogDone,
                 TreeListingRead, TasksDetected, QuickOpenIndexed, SearchProgress, SearchFinished, NothingToApply>;

// ---- the record in AppState ----------------------------------------------------------------

struct BackgroundWork {
  std::shared_ptr<TaskRunner> runner;  // none: jobs run at once on the main thread
  Sender<TaskDone<BackgroundMessage>> sender;
  Receiver<TaskDone<BackgroundMessage>> results;
  // Under way; a request meanwhile is remembered (status) or refused (the others).
  bool git_status_running = false;
  bool git_status_again = false;
  std::optional<GitOperation> git_operation;
  // The running operation's stop flag and when it started (shown while it runs).
  std::shared_ptr<std::atomic<bool>> git_operation_cancel;
  std::chrono::steady_clock::time_point git_operation_started{};
  bool branches_loading = false;
  std::optional<DialogPurpose> dialog;
  std::vector<std::filesystem::path> marks_running;
  std::vector<std::string> diffs_running;  // PathKey text of the diff documents being read
};

// How long the git reads Tarn runs by itself may take before their child is killed. The
// user's own operations (commit with its hooks, push, pull, checkout, staging) have no limit:
// they run until git ends or the user cancels them (background_git.h).
inline constexpr std::chrono::seconds GIT_READ_TIMEOUT{30};  // status, change bars, branches
inline constexpr std::chrono::seconds GIT_DIFF_TIMEOUT{60};  // a diff document's rows

// Starts the runner (the app host does this; it wakes the loop through app.repaint_handle).
void start_background_work(AppState& app, size_t workers = 3);
// Kills running children, drops queued jobs and joins the workers.
void stop_background_work(AppState& app);

// Runs `job` on the runner, or here and applied at once when there is none.
void run_in_background(AppState& app, std::optional<std::chrono::milliseconds> timeout,
                       std::function<BackgroundMessage()> job);

// Asks the file manager to show `path` (a D-Bus call that may take a while).
void reveal_in_background(AppState& app, const std::filesystem::path& path);

// Applies every result that arrived (main thread, once per frame, before drawing).
void apply_background_results(AppState& app);
void apply_background_result(AppState& app, TaskDone<BackgroundMessage> done);

// Nothing queued or running and nothing waiting to be applied (tests wait for this).
bool background_idle(const AppState& app);

}  // namespace tarn
