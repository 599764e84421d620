// Opening a project folder: the recent projects, the tree cache, the quick-open root and the
// tasks, with and without a task runner.
#include "window/project.h"

#include <gtest/gtest.h>

#include "core/path_key.h"
#include "navigator/tree_listing.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

TEST(SetProjectRoot, RecentProjectsRootAndTasks) {
  TempDir dir;
  AppState app = make_test_app();
  std::vector<fs::path> folders;
  for (int i = 0; i < 11; ++i) {
    folders.push_back(dir / ("p" + std::to_string(i)));
    fs::create_directories(folders.back());
    set_project_root(app, folders.back());
  }
  // The eleventh pushed the first out; newest first.
  ASSERT_EQ(app.recent.projects.size(), 10u);
  EXPECT_TRUE(same_path(app.recent.projects.front(), fs::canonical(folders[10])));
  EXPECT_TRUE(same_path(app.recent.projects.back(), fs::canonical(folders[1])));

  // Through a link: the root keeps the link form, the recent list holds the resolved path once.
  fs::create_directory_symlink(folders[3], dir / "link");
  dir.write("p3/Makefile", "all:\n");
  set_project_root(app, dir / "link");
  EXPECT_TRUE(same_path(*app.root, dir / "link"));
  ASSERT_EQ(app.recent.projects.size(), 10u);
  EXPECT_TRUE(same_path(app.recent.projects.front(), fs::canonical(folders[3])));
  EXPECT_EQ(std::count_if(app.recent.projects.begin(), app.recent.projects.end(),
                          [&](const fs::path& p) { return same_path(p, fs::canonical(folders[3])); }),
            1);
  ASSERT_EQ(app.tasks.size(), 1u);
  EXPECT_EQ(app.tasks[0].name, "make all");
  EXPECT_TRUE(same_path(*app.quick_open.root, dir / "link"));

  set_project_root(app, std::nullopt);
  EXPECT_FALSE(app.root);
  EXPECT_FALSE(app.quick_open.root);
  EXPECT_TRUE(app.tasks.empty());
  EXPECT_EQ(app.recent.projects.size(), 10u);
}

TEST(SetProjectRoot, EmptiesTheTreeCacheAndReadsTheRootAgain) {
  TempDir dir;
  dir.write("a.txt", "");
  dir.write("src/b.txt", "");
  AppState app = make_test_app();
  set_project_root(app, dir.path());
  ASSERT_NE(cached_listing(app.tree_cache, dir.path()), nullptr);
  request_tree_listing(app, dir / "src");
  ASSERT_NE(cached_listing(app.tree_cache, dir / "src"), nullptr);
  EXPECT_EQ(app.tree_cache.size(), 2u);

  // The same folder again: cache emptied and the root read again, the quick-open index kept.
  app.quick_open.files = {dir / "a.txt"};
  set_project_root(app, dir.path());
  EXPECT_EQ(app.tree_cache.size(), 1u);
  EXPECT_EQ(app.quick_open.files.size(), 1u);
}

TEST(TreeCache, ReadingsOnTheRunnerAndStaleOnesDropped) {
  TempDir dir;
  dir.write("one.txt", "");
  AppState app = make_test_app();
  start_background_work(app);
  set_project_root(app, dir.path());
  ASSERT_TRUE(eventually([&] {
    apply_background_results(app);
    return cached_listing(app.tree_cache, dir.path()) != nullptr && background_idle(app);
  }));
  EXPECT_EQ(cached_listing(app.tree_cache, dir.path())->size(), 1u);

  // A reading under way when the cache is cleared is thrown away; the stale listing shows
  // meanwhile, and a new reading brings the new file.
  dir.write("two.txt", "");
  request_tree_listing(app, dir / "missing");
  clear_tree_cache(app);
  ASSERT_NE(shown_listing(app.tree_cache, app.tree_loading, dir.path()), nullptr);
  EXPECT_EQ(cached_listing(app.tree_cache, dir.path()), nullptr);
  request_tree_listing(app, dir.path());
  ASSERT_TRUE(eventually([&] {
    apply_background_results(app);
    return background_idle(app);
  }));
  EXPECT_EQ(cached_listing(app.tree_cache, dir / "missing"), nullptr);
  ASSERT_NE(cached_listing(app.tree_cache, dir.path()), nullptr);
  EXPECT_EQ(cached_listing(app.tree_cache, dir.path())->size(), 2u);
  stop_background_work(app);
}

}  // namespace
}  // namespace tarn::test
