// Listing folders for the file tree: the ignore list, the order, links, unreadable folders,
// names that are not UTF-8, and the cache with its eviction and stale listings.
#include "navigator/tree_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "navigator/tree_loading.h"
#include "support/temp_dir.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names(const std::vector<FileEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name + (e.is_dir ? "/" : ""));
  return out;
}

TEST(ReadDirFiltered, IgnoredNamesAreLeftOutWhateverTheirType) {
  TempDir dir;
  for (const char* d : {"node_modules", "target", ".git", "Music", "music"}) fs::create_directory(dir / d);
  for (const char* f : {".DS_Store", ".env", "Library", ".idea"}) dir.write(f, "");
  auto entries = list_folder_sorted(dir.path());
  EXPECT_EQ(names(entries), (std::vector<std::string>{"music/", ".env"}));
  EXPECT_TRUE(read_dir_filtered(dir / "missing").empty());
}

TEST(SortFileEntries, FoldersFirstThenCaseBlindNames) {
  TempDir dir;
  for (const char* f : {"b", "A", "c", "a", "Zeta.txt", "alpha.txt", "README.md", "readme.txt", "Éclair", "eclair"})
    dir.write(f, "");
  fs::create_directory(dir / "z");
  fs::create_directory(dir / "Src");
  auto entries = list_folder_sorted(dir.path());
  auto got = names(entries);
  // "Éclair" lower-cases to "éclair", whose bytes sort after every ASCII name.
  EXPECT_EQ(got, (std::vector<std::string>{"Src/", "z/", "A", "a", "alpha.txt", "b", "c", "eclair", "README.md",
                                            "readme.txt", "Zeta.txt", "Éclair"}))
      << ::testing::PrintToString(got);
  // Equal lower-case names keep the order they were given in.
  std::vector<FileEntry> same = {{"x/B", "B", false}, {"x/b", "b", false}};
  sort_file_entries(same);
  EXPECT_EQ(same[0].name, "B");
  std::vector<FileEntry> flipped = {{"x/b", "b", false}, {"x/B", "B", false}};
  sort_file_entries(flipped);
  EXPECT_EQ(flipped[0].name, "b");
}

TEST(ReadDirFiltered, LinksAreFilesAndOddNamesKeepTheirBytes) {
  TempDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "alink");
  const std::string odd = std::string("bad\xFF") + "name";
  dir.write(odd, "x");
  auto entries = list_folder_sorted(dir.path());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(names(entries), (std::vector<std::string>{"real/", "alink", "bad\xEF\xBF\xBDname"}));
  // The path keeps the file system's bytes, so it opens.
  EXPECT_EQ(entries[2].path, dir / odd);
  EXPECT_EQ(read_file(entries[2].path), "x");
}

// Reads `folder` into the cache when it holds no listing, as a finished listing job would.
const std::vector<FileEntry>& tree_listing(TreeCache& cache, const std::filesystem::path& folder) {
  if (!cached_listing(cache, folder)) cache.emplace(PathKey(folder), list_folder_sorted(folder));
  return *cached_listing(cache, folder);
}

TEST(TreeListing, CachedUntilEvictedAndUnreadableStaysEmpty) {
  TempDir dir;
  dir.write("a/one", "");
  dir.write("b/one", "");
  TreeCache cache;
  TreeLoading loading;
  EXPECT_EQ(tree_listing(cache, dir / "a").size(), 1u);
  EXPECT_EQ(tree_listing(cache, dir / "b").size(), 1u);
  dir.write("a/two", "");
  dir.write("b/two", "");
  // Read once: the new files do not show until the folder is evicted.
  EXPECT_EQ(tree_listing(cache, dir / "a//").size(), 1u);
  evict_tree_folder(cache, loading, dir / "a/");
  EXPECT_EQ(tree_listing(cache, dir / "a").size(), 2u);
  EXPECT_EQ(tree_listing(cache, dir / "b").size(), 1u);
  // While evicted the old listing is what shows.
  evict_tree_folder(cache, loading, dir / "b");
  ASSERT_NE(shown_listing(cache, loading, dir / "b"), nullptr);
  EXPECT_EQ(shown_listing(cache, loading, dir / "b")->size(), 1u);

  if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::create_directory(dir / "locked");
  dir.write("locked/f", "");
  ::chmod((dir / "locked").c_str(), 0);
  EXPECT_TRUE(tree_listing(cache, dir / "locked").empty());
  ::chmod((dir / "locked").c_str(), 0700);
  EXPECT_TRUE(tree_listing(cache, dir / "locked").empty());
  clear_tree(cache, loading);
  EXPECT_EQ(tree_listing(cache, dir / "locked").size(), 1u);
}

TEST(TreeLoading, ATicketIsCurrentUntilItsFolderIsEvictedOrCleared) {
  TreeCache cache;
  TreeLoading loading;
  auto first = begin_tree_reading(cache, loading, "/p/a");
  ASSERT_TRUE(first);
  EXPECT_FALSE(begin_tree_reading(cache, loading, "/p/a/"));  // already under way
  evict_tree_folder(cache, loading, "/p/a");
  auto second = begin_tree_reading(cache, loading, "/p/a");
  ASSERT_TRUE(second);
  EXPECT_FALSE(finish_tree_reading(cache, loading, "/p/a", *first, {}));
  EXPECT_TRUE(finish_tree_reading(cache, loading, "/p/a", *second, {{"/p/a/x", "x", false}}));
  EXPECT_FALSE(begin_tree_reading(cache, loading, "/p/a"));  // cached
  auto third = begin_tree_reading(cache, loading, "/p/b");
  clear_tree(cache, loading);
  EXPECT_FALSE(finish_tree_reading(cache, loading, "/p/b", *third, {}));
  EXPECT_TRUE(cache.empty());
  ASSERT_NE(shown_listing(cache, loading, "/p/a"), nullptr);
}

}  // namespace
}  // namespace tarn::test
