// The background task runner with real worker threads and real child processes.
#include "core/task_runner.h"

#include <signal.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/process.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using namespace std::chrono_literals;
using test::process_ended;
using test::TempDir;

// Waits for `done` with a generous deadline.
template <class F>
bool eventually(F done) {
  return test::eventually(done, 60s);
}

// Counts live copies, so a test can see that every job's inputs were freed.
struct Tracked {
  static inline std::atomic<int> live{0};
  Tracked() { ++live; }
  Tracked(const Tracked&) { ++live; }
  ~Tracked() { --live; }
};

ProcessRequest shell(const std::string& script) {
  ProcessRequest req;
  req.argv = {"/bin/sh", "-c", script};
  return req;
}

TEST(TaskRunner, ResultsArriveOffTheMainThreadAndEachJobWakesTheLoop) {
  auto gui = std::make_shared<GuiHandle>();
  std::atomic<int> wakes{0};
  gui->set_waker([&] { ++wakes; });
  auto [tx, rx] = make_channel<TaskDone<std::pair<int, std::thread::id>>>();
  TaskRunner runner(gui, 3);
  constexpr int JOBS = 20;
  for (int i = 0; i < JOBS; ++i) {
    std::string input = std::to_string(i);  // owned by the job, by value
    ASSERT_TRUE((runner.submit<std::pair<int, std::thread::id>>(tx, std::nullopt, [input] {
      return std::pair(std::stoi(input) * 2, std::this_thread::get_id());
    })));
  }
  std::set<int> values;
  ASSERT_TRUE(eventually([&] {
    while (auto done = rx.try_recv()) {
      EXPECT_FALSE(done->timed_out);
      EXPECT_NE(done->value.second, std::this_thread::get_id());
      values.insert(done->value.first);
    }
    return values.size() == JOBS;
  }));
  EXPECT_EQ(*values.begin(), 0);
  EXPECT_EQ(*values.rbegin(), 2 * (JOBS - 1));
  ASSERT_TRUE(eventually([&] { return wakes.load() >= JOBS && runner.in_flight() == 0; }));
}

TEST(TaskRunner, TimeoutKillsTheJobsChildrenAndIsReported) {
  TempDir scratch;
  const std::string pid_file = (scratch.path() / "pid").string();
  auto [tx, rx] = make_channel<TaskDone<ProcessOutput>>();
  TaskRunner runner(nullptr, 1);
  // The shell's child holds the pipe open: only a kill of the whole group ends the run early.
  ASSERT_TRUE(runner.submit<ProcessOutput>(tx, 300ms, [pid_file] {
    auto out = run_process(shell("sleep 300 & echo $! > '" + pid_file + "'; wait"));
    return out ? *out : ProcessOutput{};
  }));
  std::optional<TaskDone<ProcessOutput>> done;
  ASSERT_TRUE(eventually([&] { return (done = rx.try_recv()).has_value(); }));
  EXPECT_TRUE(done->timed_out);
  EXPECT_TRUE(done->value.timed_out);
  EXPECT_FALSE(done->value.success());
  std::ifstream f(pid_file);
  pid_t sleeper = 0;
  ASSERT_TRUE(f >> sleeper);
  EXPECT_TRUE(eventually([&] { return process_ended(sleeper); })) << "the shell's child outlived the timeout";

  // A job that starts after its deadline passed starts no child at all, and fast jobs under a
  // timeout are not reported late.
  auto [tx2, rx2] = make_channel<TaskDone<bool>>();
  ASSERT_TRUE(runner.submit<bool>(tx2, 0ms, [] {
    auto out = run_process(shell("exit 0"));
    return out && out->timed_out;
  }));
  ASSERT_TRUE(runner.submit<bool>(tx2, 60s, [] { return run_process(shell("exit 0"))->success(); }));
  std::vector<TaskDone<bool>> results;
  ASSERT_TRUE(eventually([&] {
    while (auto d = rx2.try_recv()) results.push_back(*d);
    return results.size() == 2;
  }));
  EXPECT_TRUE(results[0].value && results[0].timed_out);
  EXPECT_TRUE(results[1].value && !results[1].timed_out);
}

// A job without a time limit runs until its own stop flag is set; then its children's whole
// group is killed, they report `cancelled`, and a child started after that never starts.
TEST(TaskRunner, AJobsOwnStopFlagKillsItsChildrenGroup) {
  TempDir scratch;
  const std::string pid_file = (scratch.path() / "pid").string();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto [tx, rx] = make_channel<TaskDone<std::pair<ProcessOutput, bool>>>();
  TaskRunner runner(nullptr, 1);
  ASSERT_TRUE((runner.submit<std::pair<ProcessOutput, bool>>(tx, std::nullopt, [pid_file, stop] {
    ScopedJobCancel cancel(stop.get());
    auto out = run_process(shell("sleep 300 & echo $! > '" + pid_file + "'; wait"));
    auto after = run_process(shell("exit 0"));
    return std::pair(out ? *out : ProcessOutput{}, after && after->cancelled && after->exit_code == -1);
  })));
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(pid_file) && std::filesystem::file_size(pid_file) > 0; }));
  EXPECT_EQ(runner.in_flight(), 1u);
  stop->store(true);
  std::optional<TaskDone<std::pair<ProcessOutput, bool>>> done;
  ASSERT_TRUE(eventually([&] { return (done = rx.try_recv()).has_value(); }));
  EXPECT_FALSE(done->timed_out);
  EXPECT_TRUE(done->value.first.cancelled);
  EXPECT_FALSE(done->value.first.success());
  EXPECT_TRUE(done->value.second) << "a child started after the stop ran";
  std::ifstream f(pid_file);
  pid_t sleeper = 0;
  ASSERT_TRUE(f >> sleeper);
  EXPECT_TRUE(eventually([&] { return process_ended(sleeper); })) << "the shell's child outlived the cancel";
  // The flag belongs to that job alone: the next one on the same worker runs normally.
  auto [tx2, rx2] = make_channel<TaskDone<bool>>();
  ASSERT_TRUE(runner.submit<bool>(tx2, std::nullopt, [] { return run_process(shell("exit 0"))->success(); }));
  std::optional<TaskDone<bool>> next;
  ASSERT_TRUE(eventually([&] { return (next = rx2.try_recv()).has_value(); }));
  EXPECT_TRUE(next->value);
}

TEST(TaskRunner, RunHereKeepsTheSameLimits) {
  auto done = TaskRunner::run_here<bool>(200ms, [] { return run_process(shell("exec sleep 300"))->timed_out; });
  EXPECT_TRUE(done.value);
  EXPECT_TRUE(done.timed_out);
  // Outside a job nothing bounds a child but its own timeout.
  EXPECT_EQ(current_task_limits(), nullptr);
  EXPECT_TRUE(run_process(shell("exit 0"))->success());
}

TEST(TaskRunner, ShutdownKillsRunningChildrenDropsQueuedJobsAndJoins) {
  TempDir scratch;
  const std::string started = (scratch.path() / "started").string();
  std::atomic<int> ran{0};
  {
    auto [tx, rx] = make_channel<TaskDone<int>>();
    TaskRunner runner(nullptr, 2);
    // Two jobs without a timeout whose child would run for five minutes, then more in the queue.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(runner.submit<int>(tx, std::nullopt, [started, i, t = Tracked{}] {
        (void)run_process(shell("touch '" + started + std::to_string(i) + "'; exec sleep 300"));
        return i;
      }));
    }
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(runner.submit<int>(tx, std::nullopt, [&ran, t = Tracked{}] { return ++ran; }));
    tx = Sender<TaskDone<int>>();  // only the jobs hold senders now
    ASSERT_TRUE(eventually([&] {
      return std::filesystem::exists(started + "0") && std::filesystem::exists(started + "1");
    }));
    EXPECT_GT(Tracked::live.load(), 0);

    runner.shutdown();  // returns once both children are killed, not after five minutes
    EXPECT_EQ(runner.in_flight(), 0u);
    EXPECT_FALSE(runner.submit<int>(Sender<TaskDone<int>>(), std::nullopt, [] { return 0; }));
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(Tracked::live.load(), 0) << "a job's inputs outlived the runner";
    // The killed jobs may have reported; after that every sender is gone.
    TaskDone<int> d{};
    RecvStatus status;
    while ((status = rx.try_recv(d)) == RecvStatus::Value) {
    }
    EXPECT_EQ(status, RecvStatus::Disconnected);
    runner.shutdown();  // a second time does nothing
  }
  EXPECT_EQ(ran.load(), 0);
}

}  // namespace
}  // namespace tarn
