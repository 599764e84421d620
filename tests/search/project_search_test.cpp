// Project search over temporary folders: what the walk lists, hits per line and per mode, the
// caps, streaming across read blocks, lines of many MiB searched whole, files searched up to a
// line that cannot be (invalid UTF-8, a line over the limit) and reported, and what hits keep of
// their lines.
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
  std::vector<SearchSkip> skipped;
  size_t batches = 0;
};

Run search(const std::optional<fs::path>& root, std::string_view query, bool case_sensitive = false,
           bool regex = false, SearchLimits limits = {}) {
  Run r;
  SearchOutcome outcome =
      run_project_search(root, query, case_sensitive, regex, limits, [&](std::vector<SearchMatch> batch) {
        ++r.batches;
        for (auto& m : batch) r.hits.push_back(std::move(m));
      });
  r.status = std::move(outcome.status);
  r.skipped = std::move(outcome.skipped);
  return r;
}

// Every offset at which `needle` occurs in `text`, left to right without overlap.
std::vector<size_t> offsets_of(std::string_view text, std::string_view needle) {
  std::vector<size_t> out;
  for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + needle.size()))
    out.push_back(at);
  return out;
}

// The hits of one file: (line, column) pairs.
std::vector<std::pair<size_t, size_t>> places_in(const Run& r, const std::string& file) {
  std::vector<std::pair<size_t, size_t>> out;
  for (const auto& m : r.hits)
    if (m.display_path() == file) out.emplace_back(m.line_number, m.column);
  return out;
}

std::vector<std::string> skip_texts(const Run& r) {
  std::vector<std::string> out;
  for (const auto& s : r.skipped) out.push_back(search_skip_text(s));
  return out;
}

// One 5 MiB line, as a minified bundle is: `needle` at the given offsets, filler around them, and
// `extra` (a character that is not ASCII, say) near its start.
std::string minified_line(const std::vector<size_t>& needles, const std::string& extra = "") {
  std::string line(5u << 20, 'x');
  for (size_t i = 0; i < line.size(); i += 97) line[i] = ';';
  line.replace(10, extra.size(), extra);
  for (size_t at : needles) line.replace(at, 6, "needle");
  return line;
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

TEST(ProjectSearch, HitsOfAShortLineShareOneCopyAndAHitOnALongLineKeepsAPiece) {
  TempDir dir;
  dir.write("short.txt", "  hit and hit and hit  \n");
  std::string line;  // a 4 MB minified line with 1,000 hits
  for (int i = 0; i < 1000; ++i) line += std::string(4000, 'x') + "hit";
  dir.write("min.js", line);
  SearchLimits limits;
  limits.max_hits = 2000;
  auto r = search(dir.path(), "HIT", false, false, limits);
  ASSERT_EQ(r.hits.size(), 1003u);
  std::vector<const SearchMatch*> shorts, longs;
  for (const auto& m : r.hits) (m.display_path() == "short.txt" ? shorts : longs).push_back(&m);
  ASSERT_EQ(shorts.size(), 3u);
  EXPECT_EQ(shorts.front()->line.get(), shorts.back()->line.get());
  EXPECT_EQ(shorts[1]->line_text(), "  hit and hit and hit  ");
  EXPECT_EQ(search_row_text(*shorts[1]), "hit and hit and hit");
  ASSERT_EQ(longs.size(), 1000u);
  EXPECT_EQ(longs.front()->file.get(), longs.back()->file.get());
  EXPECT_EQ(longs[999]->column, 999u * 4003u + 4000u);
  size_t kept = 0;
  for (const SearchMatch* m : longs) kept += m->line_text().size();
  EXPECT_LE(kept, 1000u * 3 * SEARCH_ROW_WIDTH) << "the hits keep pieces, not the 4 MB line";
  // The row shows a window around the hit, never the whole line.
  std::string shown = search_row_text(*longs[500]);
  EXPECT_LE(shown.size(), SEARCH_ROW_WIDTH + 6);
  EXPECT_EQ(shown, "\u2026" + std::string(40, 'x') + "hit" + std::string(117, 'x') + "\u2026");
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

// A minified bundle of one 5 MiB line beside a small file: every hit of both, in each mode, as
// `rg --count-matches` counts them (5 and 1). The needles stand where the line is matched a
// piece at a time (each MiB), across and beside the pieces' ends, and one version of the line
// holds a character that is not ASCII, which takes case-blind matching off its ASCII path.
TEST(ProjectSearch, AMinifiedLineOfManyMiBIsSearchedWhole) {
  constexpr size_t MIB = 1u << 20;
  const std::vector<size_t> needles = {100, MIB - 25, MIB - 3, 2 * MIB - 40, (5 * MIB) - 6};
  struct Mode {
    const char* query;
    bool case_sensitive, regex;
  };
  const Mode modes[] = {{"needle", true, false}, {"NeEdLe", false, false}, {"ne+dle", true, true},
                        {"NE+DLE", false, true}};
  for (const std::string& extra : {std::string(), std::string("caf\xC3\xA9 \xE2\x84\xAA")}) {
    TempDir dir;
    const std::string line = minified_line(needles, extra);
    dir.write("app.min.js", line);
    dir.write("small.txt", "a needle here\n");
    for (const Mode& mode : modes) {
      const std::string what = std::string(mode.query) + (extra.empty() ? " (ASCII line)" : " (line with é)");
      auto r = search(dir.path(), mode.query, mode.case_sensitive, mode.regex);
      EXPECT_EQ(r.status, "6 match(es) across 2 files") << what;
      EXPECT_TRUE(r.skipped.empty()) << what;
      std::vector<std::pair<size_t, size_t>> expected;
      for (size_t at : offsets_of(line, "needle")) expected.emplace_back(1, at);
      EXPECT_EQ(places_in(r, "app.min.js"), expected) << what;
      EXPECT_EQ(places_in(r, "small.txt"), (std::vector<std::pair<size_t, size_t>>{{1, 2}})) << what;
    }
  }
  // Three needles in the bundle's line and one in the small file, as `rg --count-matches` counts them.
  TempDir dir;
  dir.write("app.min.js", minified_line({1000, 2 * MIB, 4 * MIB}));
  dir.write("small.txt", "needle\n");
  EXPECT_EQ(search(dir.path(), "needle").status, "4 match(es) across 2 files");
}

// Hits on the short lines around a long one are kept, with their line numbers, whatever the
// line ends are.
TEST(ProjectSearch, HitsAroundALongLineAreAllKept) {
  const std::string line = minified_line({5000, 3u << 20, (5u << 20) - 6});
  for (const std::string eol : {"\n", "\r\n"}) {
    TempDir dir;
    dir.write("first.txt", "needle first" + eol + line + eol + "after the needle" + eol);
    for (bool regex : {false, true}) {
      auto r = search(dir.path(), "needle", false, regex);
      EXPECT_EQ(places_in(r, "first.txt"), (std::vector<std::pair<size_t, size_t>>{
                                               {1, 0}, {2, 5000}, {2, 3u << 20}, {2, (5u << 20) - 6}, {3, 10}}))
          << regex << " " << eol.size();
      EXPECT_TRUE(r.skipped.empty());
    }
  }
}

// A hit on a long line keeps a piece of it, and its row reads as the row of the whole line would.
TEST(ProjectSearch, RowsOfHitsOnALongLineAreBoundedAndReadAsTheWholeLine) {
  TempDir dir;
  std::string line = "   \t" + minified_line({0, 4242, 3u << 20, (5u << 20) - 6}, "\xC3\xA9\xC3\xA9") + "  ";
  dir.write("app.min.js", line);
  for (bool case_sensitive : {true, false}) {
    auto r = search(dir.path(), "needle", case_sensitive);
    ASSERT_EQ(r.hits.size(), 4u);
    for (const SearchMatch& m : r.hits) {
      EXPECT_LE(m.line_text().size(), 3 * SEARCH_ROW_WIDTH + 3);
      SearchMatch whole = m;
      whole.line = std::make_shared<const std::string>(line);
      whole.piece_start = 0;
      whole.cut_before = whole.cut_after = false;
      EXPECT_EQ(search_row_text(m), search_row_text(whole)) << m.column;
      EXPECT_NE(search_row_text(m).find("needle"), std::string::npos);
    }
  }
}

// A file is searched up to its first line that is not UTF-8 or is longer than the limit: the
// hits before that line are kept, the file is reported with that line and why, and the other
// files are searched as ever.
TEST(ProjectSearch, AFileIsSearchedUpToTheFirstLineItCannotSearchAndThatIsReported) {
  constexpr size_t LIMIT = 1000;  // bytes per line in these cases
  std::string many_hits;
  for (int i = 0; i < 1200; ++i) many_hits += "hit\n";
  const std::string long_line(LIMIT + 1, 'x');
  // More than one read's worth of lines: the fault comes after hits already found.
  std::string first_blocks = "hit\n";
  size_t first_lines = 1;
  while (first_blocks.size() < 600 * 1024) {
    first_blocks += "a line of filler text\n";
    ++first_lines;
  }
  using Places = std::vector<std::pair<size_t, size_t>>;
  struct Case {
    const char* name;
    std::string bytes;
    Places hits;
    std::string skip;  // the report; empty when the file is searched to its end
  };
  const std::string far = std::to_string(first_lines + 1);
  Places thousand_two_hundred;
  for (size_t i = 1; i <= 1200; ++i) thousand_two_hundred.emplace_back(i, 0);
  const Case cases[] = {
      {"invalid byte after a hit", "hit one\nhit two \xFF\nhit three\n", {{1, 0}}, "odd.txt from line 2 (not UTF-8)"},
      {"invalid byte in the first line", "\xC3hit\n", {}, "odd.txt from line 1 (not UTF-8)"},
      {"picture bytes", std::string("\x89PNG\r\n\x1a\n", 8) + "hit\n", {}, "odd.txt from line 1 (not UTF-8)"},
      {"sequence cut short after many hits", many_hits + "\xE2\x82", thousand_two_hundred,
       "odd.txt from line 1201 (not UTF-8)"},
      {"invalid byte far after a hit", first_blocks + "\xFF\n", {{1, 0}}, "odd.txt from line " + far + " (not UTF-8)"},
      {"long line far after a hit", first_blocks + long_line + "\nhit\n", {{1, 0}},
       "odd.txt from line " + far + " (a line over 1000 bytes)"},
      {"long line before the hits", long_line + "\nhit\n", {}, "odd.txt from line 1 (a line over 1000 bytes)"},
      {"long line after the hits, without a line feed", "hit\n" + long_line, {{1, 0}},
       "odd.txt from line 2 (a line over 1000 bytes)"},
      {"long line between the hits", "hit\n" + long_line + "\nhit\n", {{1, 0}},
       "odd.txt from line 2 (a line over 1000 bytes)"},
      {"long line not UTF-8", "hit\n\xFF" + long_line, {{1, 0}}, "odd.txt from line 2 (a line over 1000 bytes)"},
      {"invalid byte before a long line", "hit\n\xFF\n" + long_line, {{1, 0}}, "odd.txt from line 2 (not UTF-8)"},
      {"line as long as the limit", std::string(LIMIT, 'x') + "\nhit\n", {{2, 0}}, ""},
      {"text over several reads", first_blocks, {{1, 0}}, ""},
      {"line as long as the limit, then a carriage return", "hit\n" + std::string(LIMIT - 1, 'x') + "\r\n", {{1, 0}},
       ""},
  };
  SearchLimits limits;
  limits.max_line_bytes = LIMIT;
  limits.max_hits = 5000;
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("good.txt", "hit\n");
    dir.write("odd.txt", c.bytes);
    for (bool regex : {false, true}) {
      auto r = search(dir.path(), "hit", false, regex, limits);
      EXPECT_EQ(places_in(r, "good.txt"), (Places{{1, 0}})) << c.name;
      EXPECT_EQ(places_in(r, "odd.txt"), c.hits) << c.name << (regex ? " (regex)" : "");
      EXPECT_EQ(skip_texts(r), c.skip.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.skip})
          << c.name;
      EXPECT_EQ(r.status, std::to_string(c.hits.size() + 1) + " match(es) across " +
                              std::to_string(c.hits.empty() ? 1 : 2) + " files")
          << c.name;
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

// A 2 GiB file of zeros without a line break (sparse: it takes no room on disk) is given up
// after its first line has passed the limit, so neither memory nor reading grows with it, and
// the window is told.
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
  EXPECT_EQ(skip_texts(r), std::vector<std::string>{"zeros.img.txt from line 1 (a line over 64 MiB)"});
  EXPECT_LT(read, SEARCH_MAX_LINE_BYTES + (8u << 20)) << "read " << read << " bytes";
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
