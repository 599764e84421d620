// Project search over temporary folders: what the walk lists, hits per line and per mode, the
// caps, streaming across read blocks, files that are not text (invalid UTF-8, over-long lines),
// and the shared copies of lines.
#include "search/project_search.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "support/temp_dir.h"

namespace tarn {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

struct Run {
  std::string status;
  std::vector<SearchMatch> hits;
  size_t batches = 0;
};

Run search(const std::optional<fs::path>& root, std::string_view query, bool case_sensitive = false,
           bool regex = false, SearchLimits limits = {}) {
  Run r;
  r.status = run_project_search(root, query, case_sensitive, regex, limits, [&](std::vector<SearchMatch> batch) {
    ++r.batches;
    for (auto& m : batch) r.hits.push_back(std::move(m));
  });
  return r;
}

std::vector<std::string> rows(const Run& r) {
  std::vector<std::string> out;
  for (const auto& m : r.hits)
    out.push_back(m.display_path() + ":" + std::to_string(m.line_number) + ":" + std::to_string(m.column) + ": " +
                  m.line_text());
  return out;
}

TEST(ProjectSearch, StatusLines) {
  TempDir dir;
  dir.write("a.txt", "x\n");
  EXPECT_EQ(search(dir.path(), "  \t ").status, "Type a query to search");
  EXPECT_EQ(search(std::nullopt, "x").status, "No folder open");
  EXPECT_EQ(search(dir.path(), "(", false, true).status, "Regex error: missing closing parenthesis");
  EXPECT_EQ(search(dir.path(), "nothing").status, "0 match(es) across 0 files");
}

TEST(ProjectSearch, WalkSkipsIgnoredNamesExtensionsAndLinks) {
  TempDir dir;
  for (const char* rel : {"build", ".github/ci.yml", ".env", "photo.PNG", "archive.tar.gz", "src/a.c", "Makefile",
                          "node_modules/m.js", "deep/target/t.rs"})
    dir.write(rel, "needle\n");
  fs::create_symlink(dir / "src/a.c", dir / "link.c");
  std::set<std::string> files;
  for (const auto& m : search(dir.path(), "needle").hits) files.insert(m.display_path());
  EXPECT_EQ(files, (std::set<std::string>{".env", "src/a.c", "Makefile"}));
}

TEST(ProjectSearch, WalkLimits) {
  TempDir dir;
  fs::path ten = dir.path();
  for (int i = 1; i <= 10; ++i) ten /= "d" + std::to_string(i);
  test::write_bytes(ten / "in.txt", "x");
  test::write_bytes(ten / "d11" / "out.txt", "x");
  std::vector<fs::path> list;
  collect_search_files(dir.path(), list, 0);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].filename(), "in.txt");

  TempDir many;
  for (int i = 0; i < 5; ++i) many.write("a/f" + std::to_string(i), "x");
  many.write("b/late", "x");
  list.clear();
  SearchLimits small;
  small.max_files = 4;  // "a" is read whole (5 files); "b" is not entered after that
  collect_search_files(many / "a", list, 1, small);
  collect_search_files(many / "b", list, 1, small);
  EXPECT_EQ(list.size(), 5u);
}

TEST(ProjectSearch, HitsPerOccurrenceInEachMode) {
  TempDir dir;
  dir.write("f.txt", "Foo foo\r\nnone\n\tfoo bar\n");
  EXPECT_EQ(rows(search(dir.path(), " foo ")),
            (std::vector<std::string>{"f.txt:1:0: Foo foo", "f.txt:1:4: Foo foo", "f.txt:3:1: \tfoo bar"}));
  EXPECT_EQ(rows(search(dir.path(), "Foo", true)), (std::vector<std::string>{"f.txt:1:0: Foo foo"}));
  EXPECT_EQ(rows(search(dir.path(), "^", false, true)).size(), 3u);  // one per line
  EXPECT_EQ(rows(search(dir.path(), "o+\\b", true, true)),
            (std::vector<std::string>{"f.txt:1:1: Foo foo", "f.txt:1:5: Foo foo",
                                      "f.txt:3:2: \tfoo bar"}));
  // Unicode case folding in the slower line-by-line path.
  dir.write("u.txt", "\xC3\x89T\xC3\x89 \xC3\xA9t\xC3\xA9\n");
  auto u = search(dir.path(), "\xC3\xA9t\xC3\xA9");
  ASSERT_EQ(u.hits.size(), 2u);
  EXPECT_EQ(u.hits[1].column, 6u);
  EXPECT_EQ(u.status, "2 match(es) across 1 files");
}

TEST(ProjectSearch, RegularExpressionsHaveUnicodeClassesAsRipgrepDoes) {
  TempDir dir;
  dir.write("mail.txt", "joe@site, ann@web\n\xC3\xBCn\xC3\xAF@d\xC3\xB6main caf\xC3\xA9\n");  // ünï@dömain café
  const std::string second = "mail.txt:2:0: \xC3\xBCn\xC3\xAF@d\xC3\xB6main caf\xC3\xA9";
  // rg -o finds the same three on the two lines, and the one whole word "café".
  auto mails = search(dir.path(), "\\w+@\\w+", true, true);
  EXPECT_EQ(rows(mails), (std::vector<std::string>{"mail.txt:1:0: joe@site, ann@web", "mail.txt:1:10: joe@site, ann@web",
                                                   second}));
  EXPECT_EQ(mails.status, "3 match(es) across 1 files");
  auto cafe = search(dir.path(), "\\bcaf\\w\\b", true, true);
  ASSERT_EQ(cafe.hits.size(), 1u);
  EXPECT_EQ(cafe.hits[0].column, 14u);
  EXPECT_EQ(cafe.hits[0].length, 5u);
  // Unicode case folding: Ü and Ï match ü and ï.
  EXPECT_EQ(search(dir.path(), "\xC3\x9CN\xC3\x8F@\\w+", false, true).status, "1 match(es) across 1 files");
}

TEST(ProjectSearch, APatternPastItsLimitsEndsTheRunAndSaysWhy) {
  TempDir dir;
  dir.write("f.txt", "x\n" + std::string(40, 'a') + "b\nx\n");
  auto r = search(dir.path(), "x|(a+)+$", true, true);
  EXPECT_EQ(rows(r), (std::vector<std::string>{"f.txt:1:0: x"}));  // none after the stop
  EXPECT_EQ(r.status, "1 match(es) across 1 files; search stopped: the pattern needs too much backtracking");
}

TEST(ProjectSearch, HitsOfOneLineShareOneCopy) {
  TempDir dir;
  // A minified file: one 4 MB line with 1,000 hits.
  std::string line;
  for (int i = 0; i < 1000; ++i) line += std::string(4000, 'x') + "hit";
  dir.write("min.js", line);
  auto r = search(dir.path(), "HIT");
  ASSERT_EQ(r.hits.size(), 1000u);
  EXPECT_EQ(r.hits.front().line.get(), r.hits.back().line.get());
  EXPECT_EQ(r.hits.front().file.get(), r.hits.back().file.get());
  EXPECT_EQ(r.hits[999].column, 999u * 4003u + 4000u);
  // The row shows a window around the hit, never the whole line.
  std::string shown = search_row_text(r.hits[500], 160);
  EXPECT_LE(shown.size(), 170u);
  EXPECT_NE(shown.find("hit"), std::string::npos);
}

TEST(ProjectSearch, LineNumbersAcrossReadBlocks) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 60000; ++i) text += "line " + std::to_string(i) + "\n";  // about 700 KiB
  dir.write("big.txt", text);
  for (bool cs : {true, false})
    for (bool rx : {false, true}) {
      auto r = search(dir.path(), "line 59999", cs, rx);
      ASSERT_EQ(r.hits.size(), 1u) << cs << rx;
      EXPECT_EQ(r.hits[0].line_number, 59999u) << cs << rx;
      EXPECT_EQ(r.hits[0].line_text(), "line 59999");
    }
}

// A file that is not text adds no hit wherever the fault lies, and the other files still count.
TEST(ProjectSearch, AFileThatIsNotTextIsSkippedWhole) {
  constexpr size_t LIMIT = 1000;  // bytes per line in these cases
  std::string many_hits;
  for (int i = 0; i < 1200; ++i) many_hits += "hit\n";
  const std::string long_line(LIMIT + 1, 'x');
  // More than one read's worth of lines: the fault comes after hits already found.
  std::string first_blocks = "hit\n";
  while (first_blocks.size() < 600 * 1024) first_blocks += "a line of filler text\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool skipped;
  };
  const Case cases[] = {
      {"invalid byte after a hit", "hit one\nhit two \xFF\nhit three\n", true},
      {"invalid byte in the first line", "\xC3hit\n", true},
      {"picture bytes", std::string("\x89PNG\r\n\x1a\n", 8) + "hit\n", true},
      // Past the thousandth hit: the file is still read to its end and found not to be text.
      {"sequence cut short after a thousand hits", many_hits + "\xE2\x82", true},
      {"invalid byte far after a hit", first_blocks + "\xFF\n", true},
      {"long line far after a hit", first_blocks + long_line + "\n", true},
      {"long line before the hits", long_line + "\nhit\n", true},
      {"long line after the hits, without a line feed", "hit\n" + long_line, true},
      {"long line between the hits", "hit\n" + long_line + "\nhit\n", true},
      {"line as long as the limit", std::string(LIMIT, 'x') + "\nhit\n", false},
      {"text over several reads", first_blocks, false},
      {"line as long as the limit, then a carriage return", "hit\n" + std::string(LIMIT - 1, 'x') + "\r\n", false},
  };
  SearchLimits limits;
  limits.max_line_bytes = LIMIT;
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("good.txt", "hit\n");
    dir.write("odd.txt", c.bytes);
    auto r = search(dir.path(), "hit", false, false, limits);
    std::set<std::string> files;
    for (const auto& m : r.hits) files.insert(m.display_path());
    if (c.skipped) {
      EXPECT_EQ(rows(r), (std::vector<std::string>{"good.txt:1:0: hit"})) << c.name;
      EXPECT_EQ(r.status, "1 match(es) across 1 files") << c.name;
    } else {
      EXPECT_EQ(files, (std::set<std::string>{"good.txt", "odd.txt"})) << c.name;
    }
  }
}

// Bytes this process has read through read() so far.
size_t bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  size_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return 0;
}

// A 2 GiB file of zeros without a line break (sparse: it takes no room on disk) is given up after
// its first few MiB, so neither memory nor reading grows with it.
TEST(ProjectSearch, AHugeFileWithoutLineBreaksIsGivenUpAfterItsFirstLongLine) {
  TempDir dir;
  dir.write("a.txt", "needle\n");
  dir.write("b/c.txt", "one\nneedle two\n");
  const fs::path huge = dir / "zeros.img.txt";
  {
    int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
    ::close(fd);
  }
  const size_t before = bytes_read_so_far();
  auto r = search(dir.path(), "needle");
  const size_t read = bytes_read_so_far() - before;
  EXPECT_EQ(r.status, "2 match(es) across 2 files");
  EXPECT_LT(read, 4 * SEARCH_MAX_LINE_BYTES) << "read " << read << " bytes";
}

TEST(ProjectSearch, CapsAtAThousandHitsAndCountsOnlyTheirFiles) {
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 600; ++i) lines += "x\n";
  for (int i = 0; i < 4; ++i) dir.write("f" + std::to_string(i) + ".txt", lines);
  auto r = search(dir.path(), "x");
  EXPECT_EQ(r.hits.size(), 1000u);
  EXPECT_EQ(r.status, "1000 match(es) across 2 files");
  EXPECT_EQ(r.batches, 2u);  // streamed per file
}

TEST(ProjectSearch, CancelledRunStopsEarly) {
  TempDir dir;
  dir.write("a.txt", "x\n");
  std::atomic<bool> cancelled{true};
  size_t batches = 0;
  run_project_search(dir.path(), "x", false, false, {}, [&](std::vector<SearchMatch>) { ++batches; }, &cancelled);
  EXPECT_EQ(batches, 0u);
}

TEST(LineStartOffset, CountsTerminatorsAndClamps) {
  const std::string crlf = "one\r\ntwo\r\nthree\r\n";
  struct Case {
    std::string_view text;
    size_t line, offset;
  };
  const Case cases[] = {
      {crlf, 1, 0}, {crlf, 3, 10}, {crlf, 4, crlf.size()}, {crlf, 9, crlf.size()},
      {"a\nb", 2, 2}, {"a\nb", 3, 3}, {"", 1, 0}, {"", 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(line_start_offset(c.text, c.line), c.offset) << c.text << " line " << c.line;
}

}  // namespace
}  // namespace tarn
