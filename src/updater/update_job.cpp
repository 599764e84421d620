#include "updater/update_job.h"

#include <thread>

#include "core/task_runner.h"

namespace tarn {

void run_update_job(UpdateManager& updater, Sender<UpdateMessage> to, std::chrono::milliseconds timeout,
                    std::function<void(const UpdateReport&)> job) {
  UpdateReport report = [tx = std::move(to), wake = updater.wake](UpdateMessage m) mutable {
    if (tx.send(std::move(m)) && wake) wake->request_repaint();
  };
  if (updater.runner) {
    // The job reports on the update channel itself; the runner's own result is not needed.
    const bool queued = updater.runner->submit<bool>(Sender<TaskDone<bool>>{}, timeout, [job, report] {
      job(report);
      return true;
    });
    if (!queued) report(UpdateError{"Failed to start the update task: the program is shutting down"});
    return;
  }
  std::thread([job = std::move(job), report = std::move(report)] { job(report); }).detach();
}

}  // namespace tarn
