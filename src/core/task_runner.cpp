#include "core/task_runner.h"

#include <system_error>

namespace tarn {
namespace {

thread_local TaskLimits* current_limits = nullptr;

}  // namespace

TaskLimits* current_task_limits() { return current_limits; }

ScopedJobCancel::ScopedJobCancel(const std::atomic<bool>* flag)
    : limits_(current_limits), outer_(current_limits ? current_limits->job_cancelled : nullptr) {
  if (limits_) limits_->job_cancelled = flag;
}

ScopedJobCancel::~ScopedJobCancel() {
  if (limits_) limits_->job_cancelled = outer_;
}

void run_under_limits(TaskLimits& limits, const std::function<void()>& body) {
  struct Scope {
    TaskLimits* outer;
    explicit Scope(TaskLimits* inner) : outer(current_limits) { current_limits = inner; }
    ~Scope() { current_limits = outer; }
  } scope(&limits);
  body();
}

TaskRunner::TaskRunner(GuiContextRef wake, size_t workers) : wake_(std::move(wake)) {
  for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // fewer workers than asked; with none, jobs are refused
    }
  }
}

TaskRunner::~TaskRunner() { shutdown(); }

bool TaskRunner::enqueue(std::optional<std::chrono::milliseconds> timeout, std::function<void(TaskLimits&)> run) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || workers_.empty()) return false;
    queue_.push_back(Entry{timeout, std::move(run)});
  }
  ready_.notify_one();
  return true;
}

void TaskRunner::work() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      entry = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    // The clock starts when the job starts, not while it waits in the queue.
    TaskLimits limits;
    if (entry.timeout) limits.deadline = std::chrono::steady_clock::now() + *entry.timeout;
    limits.cancelled = &cancelled_;
    try {
      run_under_limits(limits, [&] { entry.run(limits); });
    } catch (...) {
      // A job that throws (out of memory) reports nothing; the worker goes on.
    }
    entry.run = nullptr;  // the job's inputs and sender go before the loop hears of it
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    if (wake_) wake_->request_repaint();
  }
}

void TaskRunner::shutdown() {
  std::deque<Entry> dropped;
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    workers.swap(workers_);
  }
  cancelled_.store(true);
  ready_.notify_all();
  for (auto& t : workers)
    if (t.joinable()) t.join();
}

size_t TaskRunner::in_flight() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + running_;
}

}  // namespace tarn
