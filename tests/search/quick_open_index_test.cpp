// The quick-open walk with its ignore list and limits, and the fuzzy filter's scores and order.
#include "search/quick_open_index.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>

#include "support/scoped_locale.h"
#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;
using test::write_bytes;
namespace fs = std::filesystem;

// The scores are exact, so a change to any weight that these rows touch shows up here. The letters
// of a query may lie apart: "mr" takes its m from "main" and its r from ".rs". Case does not
// count, as "a" finds "A.txt".
TEST(ScorePath, WorkedExamples) {
  struct Case {
    const char* q;
    const char* rel;
    int64_t score;
  };
  const Case cases[] = {
      {"main", "src/main.rs", 223}, {"main", "main", 424}, {"mr", "src/main.rs", 158},
      {"app", "src/app.rs", 188},   {"app", "docs/application/notes.md", 104}, {"a", "A.txt", 119},
  };
  const fs::path root = "/proj";
  for (const auto& c : cases) {
    auto m = score_path(root / c.rel, root, c.q);
    // Stops the test before the result is dereferenced if the query did not match.
    ASSERT_TRUE(m) << c.q << " " << c.rel;
    EXPECT_EQ(m->score, c.score) << c.q << " " << c.rel;
    EXPECT_EQ(m->rel_path, c.rel);
    EXPECT_EQ(m->name, fs::path(c.rel).filename().string());
  }
}

TEST(ScorePath, OrderMattersAndOutsideTheRootKeepsTheWholePath) {
  // The letters must occur in the query's order: "main.rs" has no m after its n, but it does have
  // an n after its m.
  EXPECT_FALSE(score_path("/p/main.rs", "/p", "nm"));
  EXPECT_TRUE(score_path("/p/main.rs", "/p", "mn"));
  auto m = score_path("/elsewhere/x.txt", "/p", "x");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->rel_path, "/elsewhere/x.txt");
  // The root compared component by component: a trailing or repeated separator does not count.
  EXPECT_EQ(score_path("/p//src/a.c", "/p/", "a")->rel_path, "src/a.c");
  // "/pp" begins with the characters of "/p" but is another component, so this path counts as
  // outside the root and is kept whole.
  EXPECT_EQ(score_path("/pp/a.c", "/p", "a")->rel_path, "/pp/a.c");
  // Full lower-casing: İ lowers to two characters, so the relative path grows.
  EXPECT_TRUE(score_path("/p/\xC4\xB0x", "/p", "i\xCC\x87x"));
}

// Puts paths under /p straight into the index without walking a folder, so each test decides the
// index order that ties fall back on. refresh_quick_open() then turns files and query into matches
// and adjusts selected.
class QuickOpenFilter : public ::testing::Test {
 protected:
  QuickOpen qo;
  void SetUp() override { qo.root = "/p"; }
  void files(std::initializer_list<const char*> rel) {
    for (const char* r : rel) qo.files.push_back(fs::path("/p") / r);
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (const auto& m : qo.matches) out.push_back(m.rel_path);
    return out;
  }
};

TEST_F(QuickOpenFilter, EmptyOrBlankQueryListsTheFirstFiftyInIndexOrder) {
  for (int i = 0; i < 60; ++i) qo.files.push_back("/p/f" + std::to_string(i));
  // Row 9 would still exist among the fifty, yet a blank query sends the selection back to 0. A
  // query with text keeps the selection while its row exists.
  qo.selected = 9;
  qo.query = " \t\xE3\x80\x80";  // spaces, a tab and an ideographic space
  refresh_quick_open(qo);
  ASSERT_EQ(qo.matches.size(), 50u);
  EXPECT_EQ(qo.matches[0].rel_path, "f0");
  EXPECT_EQ(qo.matches[49].rel_path, "f49");
  // A blank query scores nothing, so its rows carry 0.
  EXPECT_EQ(qo.matches[3].score, 0);
  EXPECT_EQ(qo.selected, 0u);
}

TEST_F(QuickOpenFilter, BestFirstTiesByLengthThenIndex) {
  files({"src/main.rs", "main", "b/xmain.c", "a/xmain.c", "zzz"});
  qo.query = "MAIN";
  refresh_quick_open(qo);
  // The two xmain.c paths are alike in shape and length, so index order decides and b/ stays
  // before a/. "zzz" lacks the letters and is dropped.
  ASSERT_EQ(rows(), (std::vector<std::string>{"main", "src/main.rs", "b/xmain.c", "a/xmain.c"}));
  EXPECT_EQ(qo.matches[0].score, 424);
  EXPECT_EQ(qo.matches[1].score, 223);
  // A copy, because the next refresh replaces the matches that the lower-case query is compared
  // with.
  auto upper = qo.matches;
  qo.query = "main";
  refresh_quick_open(qo);
  for (size_t i = 0; i < upper.size(); ++i) EXPECT_EQ(qo.matches[i].score, upper[i].score);
}

// Paths with and without characters beyond ASCII, under a Turkish locale: "I" is still "i".
TEST_F(QuickOpenFilter, TheUsersLocaleChangesNothing) {
  files({"config/SETTINGS.INI", "\u00E9t\u00E9/INDEX.md", "zzz"});
  // Turkish rules lower "I" to a dotless "ı". Lower-casing that followed the locale would then no
  // longer match "INI" with "ini".
  test::ScopedUserLocale turkish("tr_TR", "tr_TR.UTF-8");
  for (const char* query : {"ini", "INI"}) {
    qo.query = query;
    refresh_quick_open(qo);
    // INDEX.md stays out because no second i follows its n.
    EXPECT_EQ(rows(), (std::vector<std::string>{"config/SETTINGS.INI"})) << query;
  }
  // Case is folded beyond ASCII too: the capital É of the query finds the small é of the path.
  qo.query = "\u00C9T\u00C9/ind";
  refresh_quick_open(qo);
  EXPECT_EQ(rows(), (std::vector<std::string>{"\u00E9t\u00E9/INDEX.md"}));
}

TEST_F(QuickOpenFilter, KeepsFiftyAndClampsTheSelection) {
  for (int i = 0; i < 80; ++i) qo.files.push_back("/p/d/file" + std::to_string(i) + ".txt");
  qo.query = "file";
  refresh_quick_open(qo);
  EXPECT_EQ(qo.matches.size(), 50u);
  // Row 7 is within the 17 rows that the next query leaves, so it stays selected; the query after
  // that leaves one row, and the selection falls to 0.
  qo.selected = 7;
  qo.query = "file7";  // file7, file17..file67 and file70..file79: 17 rows
  refresh_quick_open(qo);
  EXPECT_EQ(qo.matches.size(), 17u);
  EXPECT_EQ(qo.selected, 7u);
  qo.query = "file79";
  refresh_quick_open(qo);
  EXPECT_EQ(qo.selected, 0u);  // one row left
  qo.selected = 3;
  qo.query = "nothing-like-it";
  refresh_quick_open(qo);
  EXPECT_TRUE(qo.matches.empty());
  EXPECT_EQ(qo.selected, 0u);
  // The 80 files are still in the index. Without a root, even the blank query, which otherwise
  // lists the first fifty, gives no rows.
  qo.root.reset();
  qo.query = "";
  refresh_quick_open(qo);
  EXPECT_TRUE(qo.matches.empty());  // no project folder: no rows for any query
}

// Walks a real folder and returns the paths relative to it. A set is used because the order in
// which a directory lists its entries is not specified.
std::set<std::string> indexed(const TempDir& dir) {
  QuickOpen qo;
  qo.root = dir.path();
  reindex_quick_open(qo);
  std::set<std::string> out;
  for (const auto& f : qo.files) out.insert(fs::relative(f, dir.path()).string());
  return out;
}

TEST(QuickOpenIndex, IgnoresNamesAtEveryLevelAndSkipsLinks) {
  TempDir dir;
  for (const char* rel : {".env", ".gitignore", ".envrc", ".github/ci.yml", ".git/HEAD", "node_modules/x.js",
                          "a/target/t.rs", "a/build", "dist/d.js", "vendor/v.go", "Build/kept.txt", "src/main.rs",
                          "a/b/.DS_Store", "a/b/c.txt"})
    dir.write(rel, "x");
  fs::create_symlink(dir / "src/main.rs", dir / "link.rs");
  fs::create_directory_symlink(dir / "src", dir / "linked_dir");
  // Ignored names are compared whole and with case: "Build" stays although "build" is ignored, and
  // ".env" stays although ".envrc" is not listed. They apply to files as well as folders, since
  // a/build is a file here.
  EXPECT_EQ(indexed(dir), (std::set<std::string>{".env", "Build/kept.txt", "src/main.rs", "a/b/c.txt"}));
}

TEST(QuickOpenIndex, DepthLimit) {
  TempDir dir;
  fs::path twelve = dir.path(), thirteen;
  for (int i = 1; i <= 12; ++i) twelve /= "d" + std::to_string(i);
  thirteen = twelve / "d13";
  // The twelfth folder below the root is the last one read; the file one level further down must
  // not appear.
  write_bytes(twelve / "in.txt", "x");
  write_bytes(thirteen / "out.txt", "x");
  auto files = indexed(dir);
  EXPECT_EQ(files.size(), 1u);
  EXPECT_EQ(fs::path(*files.begin()).filename(), "in.txt");
}

TEST(QuickOpenIndex, CountLimitStopsOnlyDirectoriesEnteredAfterIt) {
  TempDir dir;
  // 10,500 files in one folder are all indexed; a folder entered after that is not read.
  fs::create_directories(dir / "big");
  for (int i = 0; i < 10500; ++i) {
    std::string p = (dir / "big" / ("f" + std::to_string(i))).string();
    // Empty files are enough, since the walk lists paths and this test looks only at their number.
    FILE* f = std::fopen(p.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  QuickOpen qo;
  std::vector<fs::path> list;
  // The size of the shared list is the count that is checked, and it is checked on entering a
  // folder, not for each file. Separate calls on one list stand for a walk that meets the folders
  // in a known order.
  collect_project_files(dir / "big", list, 0);
  EXPECT_EQ(list.size(), 10500u);
  dir.write("later/one.txt", "x");
  collect_project_files(dir / "later", list, 1);  // entered with more than 10,000 listed
  EXPECT_EQ(list.size(), 10500u);
  // Cut back to exactly the limit: the folder is refused only above 10,000, so its one file is
  // added and makes 10,001.
  list.resize(10000);
  collect_project_files(dir / "later", list, 1);  // 10,000 itself still lets it be read
  EXPECT_EQ(list.size(), 10001u);
}

TEST(QuickOpenIndex, MissingRootGivesAnEmptyIndex) {
  QuickOpen qo;
  qo.root = "/no/such/folder/anywhere";
  // A root that does not exist is not an error to the caller: the walk ends with nothing listed.
  reindex_quick_open(qo);
  EXPECT_TRUE(qo.files.empty());
  EXPECT_TRUE(qo.matches.empty());
}

}  // namespace
}  // namespace tarn
