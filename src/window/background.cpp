/*
 * Hands jobs to a task runner and routes their results to the code that applies them. A job's
 * result comes back through the channel, which apply_background_results empties on the main
 * thread. Jobs that cannot be submitted run in the caller instead, and both ways end in
 * apply_background_result, so a message is handled the same either way.
 */
#include "window/background.h"

#include "platform/shell/shell.h"
#include "window/app_state.h"
#include "window/background_dialogs.h"
#include "window/background_git.h"
#include "window/project.h"
#include "window/search_jobs.h"

namespace tarn {

void start_background_work(AppState& app, size_t workers) {
  auto [tx, rx] = make_channel<TaskDone<BackgroundMessage>>();
  app.background.sender = std::move(tx);
  app.background.results = std::move(rx);
  app.background.runner = std::make_shared<TaskRunner>(app.repaint_handle, workers);
}

void stop_background_work(AppState& app) {
  // The runner pointer stays set after this; a job asked for later is refused by submit and runs
  // in the caller.
  if (app.background.runner) app.background.runner->shutdown();
}

void run_in_background(AppState& app, std::optional<std::chrono::milliseconds> timeout,
                       std::function<BackgroundMessage()> job) {
  // job is passed without std::move because the fallback below still needs it when submit refuses.
  if (app.background.runner &&
      app.background.runner->submit<BackgroundMessage>(app.background.sender, timeout, job))
    return;
  // No runner (or one shut down): the caller waits, as before there was one.
  apply_background_result(app, TaskRunner::run_here<BackgroundMessage>(timeout, std::move(job)));
}

void reveal_in_background(AppState& app, const std::filesystem::path& path) {
  // The path is captured by value, as the job may run after the caller's reference is gone.
  run_in_background(app, std::chrono::seconds(10), [path]() -> BackgroundMessage {
    (void)reveal_in_file_manager(path);  // nobody waits for the file manager
    return NothingToApply{};
  });
}

void apply_background_result(AppState& app, TaskDone<BackgroundMessage> done) {
  const bool timed_out = done.timed_out;
  std::visit(
      [&](auto&& m) {
        using M = std::decay_t<decltype(m)>;
        // The final else takes each kind not named before it, today the five git messages. A new
        // alternative of BackgroundMessage needs its own branch here, or it goes to
        // apply_git_result, the one handler that is also told about a timeout.
        if constexpr (std::is_same_v<M, DialogDone>) apply_dialog_done(app, std::move(m));
        else if constexpr (std::is_same_v<M, TreeListingRead>) apply_tree_listing(app, std::move(m));
        else if constexpr (std::is_same_v<M, TasksDetected>) apply_tasks_detected(app, std::move(m));
        else if constexpr (std::is_same_v<M, QuickOpenIndexed> || std::is_same_v<M, SearchProgress> ||
                           std::is_same_v<M, SearchFinished>)
          apply_search_message(app, std::move(m));
        else if constexpr (std::is_same_v<M, NothingToApply>) return;
        else apply_git_result(app, std::move(m), timed_out);
      },
      std::move(done.value));
}

void apply_background_results(AppState& app) {
  while (auto done = app.background.results.try_recv()) apply_background_result(app, std::move(*done));
}

bool background_idle(const AppState& app) {
  const BackgroundWork& b = app.background;
  // Searches and task detection have no flag in this test, so they count only through in_flight.
  return (!b.runner || b.runner->in_flight() == 0) && !b.git_status_running && !b.git_operation &&
         !b.branches_loading && !b.dialog && b.marks_running.empty() && b.diffs_running.empty() &&
         app.tree_loading.running.empty();
}

}  // namespace tarn
