// Indexing and project search on the task runner: results stream in, a newer search drops the
// older one's results, and a pick moves only the cursor of the document it opened.
#include "window/search_jobs.h"
#include "window/background.h"

#include <gtest/gtest.h>

#include <set>

#include "document/document_edit.h"
#include "support/fixtures.h"
#include "window/open_path.h"
#include "window/project.h"
#include "window/project_search_actions.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

struct SearchJobsTest : ::testing::Test {
  TempDir home;
  ScopedHome scoped{home.path()};
  TempDir dir;
  AppState app = make_test_app();

  // Applies what arrived until `done` holds (as frames would).
  template <class Fn>
  bool frames_until(Fn&& done) {
    return eventually([&] {
      apply_background_results(app);
      return done();
    });
  }
  void TearDown() override { stop_background_work(app); }
};

TEST_F(SearchJobsTest, IndexIsBuiltOnTheRunnerWhenTheRootChanges) {
  dir.write("src/main.rs", "x");
  dir.write("README.md", "x");
  start_background_work(app, 2);
  set_quick_open_root(app, dir.path());
  ASSERT_TRUE(frames_until([&] { return search_jobs_idle(app); }));
  EXPECT_EQ(app.quick_open.files.size(), 2u);
  // The same root again (spelt with a trailing separator) does not walk again.
  const uint64_t generation = app.search_jobs.index_generation;
  set_quick_open_root(app, fs::path(dir.path().string() + "/"));
  EXPECT_EQ(app.search_jobs.index_generation, generation);
  // Closing the project empties the index.
  set_quick_open_root(app, std::nullopt);
  ASSERT_TRUE(frames_until([&] { return search_jobs_idle(app); }));
  EXPECT_TRUE(app.quick_open.files.empty());
  // A file added later is found after an unconditional rebuild (the sidebar's Refresh).
  set_quick_open_root(app, dir.path());
  dir.write("later.txt", "x");
  rebuild_quick_open_index(app);
  ASSERT_TRUE(frames_until([&] { return search_jobs_idle(app); }));
  EXPECT_EQ(app.quick_open.files.size(), 3u);
}

TEST_F(SearchJobsTest, SetProjectRootRebuildsTheIndex) {
  dir.write("a.txt", "x");
  set_project_root(app, dir.path());  // no runner: indexed at once
  EXPECT_EQ(app.quick_open.root, std::optional<fs::path>(dir.path()));
  EXPECT_EQ(app.quick_open.files.size(), 1u);
}

TEST_F(SearchJobsTest, SearchStreamsOnTheRunnerAndANewQueryReplacesTheOld) {
  for (int i = 0; i < 200; ++i) dir.write("f" + std::to_string(i) + ".txt", "alpha\nbeta\n");
  app.root = dir.path();
  start_background_work(app, 2);
  app.project_search.query = "alpha";
  start_project_search(app);
  EXPECT_TRUE(app.project_search.running);
  EXPECT_EQ(app.project_search.status, "Searching\u2026");
  app.project_search.query = "beta";
  start_project_search(app);  // the first run is cancelled; whatever it sent is dropped
  ASSERT_TRUE(frames_until([&] { return !app.project_search.running; }));
  EXPECT_EQ(app.project_search.status, "200 match(es) across 200 files");
  ASSERT_EQ(app.project_search.results.size(), 200u);
  for (const auto& m : app.project_search.results) ASSERT_EQ(m.line_text(), "beta");
}

// A file searched only up to a line reaches the window with the finished search, and the next
// search starts without it.
TEST_F(SearchJobsTest, FilesNotSearchedToTheirEndAreReportedWhenTheSearchEnds) {
  dir.write("a.txt", "needle\n");
  dir.write("latin1.c", "needle\n// caf\xE9\nneedle\n");
  app.root = dir.path();
  start_background_work(app, 2);
  app.project_search.query = "needle";
  start_project_search(app);
  ASSERT_TRUE(frames_until([&] { return !app.project_search.running; }));
  EXPECT_EQ(app.project_search.status, "2 match(es) across 2 files");
  ASSERT_EQ(app.project_search.skipped.size(), 1u);
  EXPECT_EQ(search_skip_text(app.project_search.skipped[0]), "latin1.c from line 2 (not UTF-8)");
  app.project_search.query = "other";
  start_project_search(app);
  EXPECT_TRUE(app.project_search.skipped.empty());
  ASSERT_TRUE(frames_until([&] { return !app.project_search.running; }));
  EXPECT_EQ(app.project_search.skipped.size(), 1u);
  app.project_search.query = "needle";
  dir.write("latin1.c", "needle\n");
  start_project_search(app);
  ASSERT_TRUE(frames_until([&] { return !app.project_search.running; }));
  EXPECT_EQ(app.project_search.status, "2 match(es) across 2 files");
  EXPECT_TRUE(app.project_search.skipped.empty());
}

TEST_F(SearchJobsTest, QuickAnswersNeedNoWalk) {
  app.root.reset();
  app.project_search.query = "x";
  start_project_search(app);
  EXPECT_EQ(app.project_search.status, "No folder open");
  app.root = dir.path();
  app.project_search.query = "   ";
  start_project_search(app);
  EXPECT_EQ(app.project_search.status, "Type a query to search");
  EXPECT_FALSE(app.project_search.running);
}

TEST_F(SearchJobsTest, PickJumpsToTheStartOfTheHitsLineInItsOwnDocumentOnly) {
  auto text = dir.write("s.txt", "one\r\ntwo\r\nthe needle\r\n");
  app.project_search.open = true;
  act_on_project_search(app, {false, false, SearchPick{text, 3}});
  EXPECT_FALSE(app.project_search.open);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 10));

  // A hit whose file now fails to open, or opens as a picture, leaves the active document's
  // cursor alone (the window still closes).
  app.pending_jump.reset();
  for (const fs::path& other : {dir / "gone.txt", dir.write("pic.png", "not a picture")}) {
    app.project_search.open = true;
    open_path(app, text);
    act_on_project_search(app, {false, false, SearchPick{other, 3}});
    EXPECT_FALSE(app.project_search.open);
    EXPECT_FALSE(app.pending_jump) << other;
  }
}

}  // namespace
}  // namespace tarn::test
