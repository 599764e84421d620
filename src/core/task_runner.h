// The one runner for background work: git, native dialogs, walks and searches. A job is a
// callable that owns its inputs (captured by value, never a reference into AppState); it runs
// on a worker thread, its value goes back through a channel, and the loop is woken so the main
// thread applies it in the next frame. A job carries a timeout: every child process it starts
// (through run_process) is killed when the timeout passes, and the report says so. Shutting the
// runner down kills the children of running jobs, drops the queued ones and joins the workers.
// No ImGui here.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/channel.h"
#include "core/gui_handle.h"

namespace tarn {

// What a finished job reports: its value, and whether its time ran out (a child was killed at
// the deadline, or the job itself ended after it).
template <class T>
struct TaskDone {
  T value;
  bool timed_out = false;
};

// The limits of the job running on this thread; run_process reads them.
struct TaskLimits {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  const std::atomic<bool>* cancelled = nullptr;
  // The job's own stop flag (ScopedJobCancel): set by the main thread, it kills the job's
  // children, which then report `cancelled`.
  const std::atomic<bool>* job_cancelled = nullptr;
  bool timed_out = false;
};

// The running job's limits on this thread, or none outside a job.
TaskLimits* current_task_limits();

// For its life, `flag` stops the children the job on this thread starts (nothing outside a job).
class ScopedJobCancel {
 public:
  explicit ScopedJobCancel(const std::atomic<bool>* flag);
  ~ScopedJobCancel();
  ScopedJobCancel(const ScopedJobCancel&) = delete;
  ScopedJobCancel& operator=(const ScopedJobCancel&) = delete;

 private:
  TaskLimits* limits_;
  const std::atomic<bool>* outer_;
};

// Runs `body` under `limits` on the calling thread (the workers do this for every job); what
// it throws goes on to the caller.
void run_under_limits(TaskLimits& limits, const std::function<void()>& body);

class TaskRunner {
 public:
  // `wake` is asked for a frame after each job (none in tests that only poll).
  explicit TaskRunner(GuiContextRef wake, size_t workers = 3);
  ~TaskRunner();
  TaskRunner(const TaskRunner&) = delete;
  TaskRunner& operator=(const TaskRunner&) = delete;

  // Queues `job` (a callable returning T, owning its inputs). False after shutdown: the job
  // is dropped unrun.
  template <class T, class Job>
  bool submit(Sender<TaskDone<T>> out, std::optional<std::chrono::milliseconds> timeout, Job job) {
    static_assert(std::is_convertible_v<std::invoke_result_t<Job&>, T>, "the job must return the channel's type");
    return enqueue(timeout, [out = std::move(out), job = std::move(job)](TaskLimits& limits) mutable {
      T value = job();
      const bool late = limits.deadline && std::chrono::steady_clock::now() > *limits.deadline;
      out.send(TaskDone<T>{std::move(value), limits.timed_out || late});
    });
  }

  // The same job on the calling thread with the same limits, for callers without a runner
  // (what it throws goes on to the caller).
  template <class T, class Job>
  static TaskDone<T> run_here(std::optional<std::chrono::milliseconds> timeout, Job job) {
    TaskLimits limits;
    if (timeout) limits.deadline = std::chrono::steady_clock::now() + *timeout;
    std::optional<T> value;
    run_under_limits(limits, [&] { value.emplace(job()); });
    const bool late = limits.deadline && std::chrono::steady_clock::now() > *limits.deadline;
    return TaskDone<T>{std::move(*value), limits.timed_out || late};
  }

  // Kills the children of running jobs, drops queued jobs, joins the workers. Idempotent.
  void shutdown();
  // Jobs queued or running.
  size_t in_flight() const;

 private:
  struct Entry {
    std::optional<std::chrono::milliseconds> timeout;
    std::function<void(TaskLimits&)> run;
  };
  bool enqueue(std::optional<std::chrono::milliseconds> timeout, std::function<void(TaskLimits&)> run);
  void work();

  GuiContextRef wake_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Entry> queue_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::atomic<bool> cancelled_{false};
  std::vector<std::thread> workers_;
};

}  // namespace tarn
