// Background work seen from the frame loop: with a git that takes seconds to answer and a file
// dialog that stays up, headless frames keep coming without blocking, the triggers refuse while
// their job runs, and the results land in the frame after they arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "document/save_close.h"
#include "window/project.h"
#include "support/frame_driver.h"
#include "support/glyph_quads.h"
#include "window/background_dialogs.h"
#include "window/background_git.h"
#include "window/document_actions.h"
#include "window/git_panel_actions.h"

namespace tarn::test {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Puts a folder first on PATH for the life of the object.
struct ScopedPathFront {
  explicit ScopedPathFront(const std::filesystem::path& dir)
      : env("PATH", dir.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {}
  ScopedEnv env;
};

std::filesystem::path write_script(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::filesystem::path script = dir.write(name, "#!/bin/sh\n" + body);
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  return script;
}

class BackgroundFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    init_git_repo(repo.path());
    repo.write("a.txt", "one\ntwo\n");
    run_ok({"git", "add", "a.txt"}, repo.path());
    run_ok({"git", "commit", "-q", "-m", "init"}, repo.path());
    real_git = run_ok({"sh", "-c", "command -v git"});
    real_git.erase(real_git.find_last_not_of('\n') + 1);
    ui.attach(app);
    ui.frame(app);  // the first frame builds the font atlas
    ui.frame(app);
  }
  void TearDown() override { stop_background_work(app); }

  // A git that sleeps `seconds` before it runs the real one.
  void slow_git(int seconds) {
    write_script(bin, "git", "sleep " + std::to_string(seconds) + "\nexec '" + real_git + "' \"$@\"\n");
  }

  // A frame that waited on a child would take as long as the child: seconds (a slow git sleeps
  // 4 s or more, a dialog waits for the test). A bound far above a loaded machine's frame and
  // far below those tells the two apart; the 50 ms goal itself is measured by bench/frame_cost.
  static constexpr milliseconds BLOCKED{1000};

  // Runs frames until `done`, failing the test when a frame blocks (the frame must never wait on
  // a child) or when `done` does not come within a generous deadline.
  template <class F>
  bool frames_until(F done, seconds limit = 120s) {
    const auto end = steady_clock::now() + limit;
    while (!done()) {
      if (steady_clock::now() > end) return false;
      const auto start = steady_clock::now();
      ui.frame(app);
      const auto took = duration_cast<milliseconds>(steady_clock::now() - start);
      longest = std::max(longest, took);
      ++frames;
      EXPECT_LT(took, BLOCKED) << "frame " << frames << " blocked for " << took.count() << " ms";
      std::this_thread::sleep_for(2ms);  // the pace of an idle loop; the deadline is the limit
    }
    return true;
  }

  TempDir repo, bin;
  std::string real_git;
  AppState app = make_test_app();
  HeadlessUi ui;
  milliseconds longest{0};
  int frames = 0;
};

TEST_F(BackgroundFrames, SlowGitNeverHoldsUpAFrameAndTheChangeBarsArriveWhenItAnswers) {
  slow_git(10);
  ScopedPathFront path(bin.path());
  start_background_work(app);
  const uint64_t wakes_before = app.repaint_handle->repaint_requests();

  set_project_root(app, repo.path());
  const size_t index = open_file(app, repo / "a.txt");
  ASSERT_TRUE(frames_until([&] { return app.background.git_status_running; }, 10s));
  modify(app, index, "three\n");
  ASSERT_TRUE(save_document(app, app.documents[index].id, false));
  EXPECT_EQ(read_file(repo / "a.txt"), "one\ntwo\nthree\n");

  // The save's status read waits behind the first; the bars come from a diff of the saved file.
  const std::vector<GitLineMark> added{{3, 1, GitLineKind::Added}};
  ASSERT_TRUE(frames_until([&] { return app.documents[index].git_marks == added; }))
      << "the change bars never arrived; " << frames << " frames";
  // The status read lists its own configured filters first (a second slow git). Until it
  // answers, app.git may still hold the status read at construction for the working folder.
  ASSERT_TRUE(frames_until([&] {
    return app.git.branch.has_value() && !app.git.unstaged.empty() && app.git.unstaged.front().rel_path == "a.txt";
  }));
  // Ten seconds of slow git went by in frames, and each finished job asked for one.
  EXPECT_GT(frames, 100);
  EXPECT_GT(app.repaint_handle->repaint_requests(), wakes_before);
  RecordProperty("longest_frame_ms", static_cast<int>(longest.count()));
}

TEST_F(BackgroundFrames, AGitOperationRefusesASecondOneUntilItsAnswerIsApplied) {
  set_project_root(app, repo.path());  // no runner yet: read at once with the real git
  ASSERT_EQ(app.git.branch, std::optional<std::string>("main"));
  slow_git(4);
  ScopedPathFront path(bin.path());
  start_background_work(app);

  ASSERT_TRUE(start_git_operation(app, GitOperation::CreateBranch, "feature"));
  EXPECT_TRUE(git_operation_running(app));
  EXPECT_FALSE(start_git_operation(app, GitOperation::Pull));
  EXPECT_NE(app.status_message.find("busy"), std::string::npos) << app.status_message;

  ASSERT_TRUE(frames_until([&] { return background_idle(app); }));
  EXPECT_FALSE(git_operation_running(app));
  EXPECT_EQ(app.status_message, "Created and switched to new branch 'feature'");
  EXPECT_EQ(app.git.branch, std::optional<std::string>("feature"));
  EXPECT_EQ(run_ok({real_git, "rev-parse", "--abbrev-ref", "HEAD"}, repo.path()), "feature\n");
}

// A commit whose hook never ends by itself: no clock kills it; the panel shows it running with
// "Cancel", and the cancel kills git with its hook and what the hook started, and is logged.
TEST_F(BackgroundFrames, ASlowCommitRunsUntilTheUserCancelsIt) {
  set_project_root(app, repo.path());
  const std::string pid_file = (bin / "hook-sleep.pid").string();
  write_script(repo, ".git/hooks/pre-commit", "sleep 600 &\necho $! > '" + pid_file + "'\nwait\n");
  repo.write("a.txt", "one\ntwo\nthree\n");
  run_ok({"git", "add", "a.txt"}, repo.path());
  start_background_work(app);
  app.layout.sidebar_visible = true;
  app.layout.sidebar_git_mode = true;
  app.git_panel.commit_message = "slow";

  ASSERT_TRUE(start_git_operation(app, GitOperation::Commit, app.git_panel.commit_message, GitCaller::Panel));
  EXPECT_EQ(app.status_message, "Committing\u2026");
  ASSERT_TRUE(frames_until([&] { return std::filesystem::exists(pid_file) && std::filesystem::file_size(pid_file) > 0; }));
  ASSERT_TRUE(frames_until([&] { return frames >= 5; }));
  EXPECT_TRUE(git_operation_running(app));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "Committing"));
  EXPECT_TRUE(window_drew_text("sidebar##panel", "Cancel"));

  GitPanelRequests cancel;
  cancel.cancel_operation = true;
  carry_out_git_panel_requests(app, cancel);
  ASSERT_TRUE(frames_until([&] { return background_idle(app); }));
  EXPECT_FALSE(git_operation_running(app));
  ASSERT_FALSE(app.git_panel.logs.empty());
  EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Warning);
  EXPECT_EQ(app.git_panel.logs.back().message, "Cancelled the commit: git and what it started were stopped");
  EXPECT_EQ(app.status_message, "Cancelled the commit: git and what it started were stopped");
  EXPECT_EQ(app.git_panel.commit_message, "slow") << "the message stays for another try";
  EXPECT_EQ(run_ok({real_git, "rev-list", "--count", "HEAD"}, repo.path()), "1\n");
  ASSERT_TRUE(frames_until([&] { return !window_drew_text("sidebar##panel", "Committing"); }, 10s));

  std::ifstream f(pid_file);
  pid_t sleeper = 0;
  ASSERT_TRUE(f >> sleeper);
  EXPECT_TRUE(eventually([&] { return process_ended(sleeper); }, 60s))
      << "the hook's child outlived the cancel";
  EXPECT_FALSE(cancel_git_operation(app)) << "nothing left to cancel";
}

TEST_F(BackgroundFrames, AFileDialogKeepsTheWindowDrawingAndTakesItsInputUntilItEnds) {
  // A dialog that answers only once the test lets it.
  write_script(bin, "zenity",
               "d=$(dirname \"$0\")\n"
               "while [ ! -f \"$d/answer\" ]; do sleep 0.05; done\n"
               "cat \"$d/answer\"\n");
  ScopedPathFront path(bin.path());
  start_background_work(app);

  auto type = [&](char32_t c) {
    FrameInput typed;
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = c;
    typed.events.push_back(e);
    ui.frame(app, typed);
    ui.frame(app);
  };
  type(U'a');
  ASSERT_EQ(app.active().text, "a");

  ask_open_files(app);
  ASSERT_TRUE(native_dialog_open(app));
  ASSERT_TRUE(frames_until([&] { return frames >= 10; }));
  EXPECT_TRUE(window_shown("##native_dialog"));
  // Keys go nowhere meanwhile: a typed letter does not reach the document.
  type(U'x');
  EXPECT_EQ(app.active().text, "a");
  // Nor does the window's close button: the dialog would outlive the editor (with the modified
  // document a quit would otherwise ask first).
  FrameInput close;
  close.close_requested = true;
  ui.frame(app, close);
  EXPECT_FALSE(prompt_pending(app.windows.pending_prompt));

  bin.publish("answer", (repo / "a.txt").string() + "\n");
  ASSERT_TRUE(frames_until([&] { return !native_dialog_open(app); }));
  ASSERT_TRUE(frames_until([&] { return !window_shown("##native_dialog"); }, 10s));
  ASSERT_TRUE(frames_until([&] { return app.active().path.has_value(); }));
  EXPECT_TRUE(same_path(*app.active().path, repo / "a.txt"));
}

}  // namespace
}  // namespace tarn::test
