// The texts that tell which files a search left before their end, and why.
#include "search/search_skip.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Builds skip records from a name, a line and a reason, and compares the exact wording for one
// file, for a one-line summary and for a list with one file per line. The path gets a "/p/" prefix
// that no expected text contains, so the texts show the name alone. The default limit of 64u << 20
// is 67108864 bytes, worded as 64 MiB; it leaves no trace in the NotUtf8 texts.
SearchSkip skip(const std::string& name, size_t line, SearchSkipReason reason, size_t limit = 64u << 20) {
  return SearchSkip{"/p/" + name, name, line, reason, limit};
}

TEST(SearchSkip, EachFileSaysFromWhichLineAndWhy) {
  EXPECT_EQ(search_skip_text(skip("app.min.js", 1, SearchSkipReason::LongLine)),
            "app.min.js from line 1 (a line over 64 MiB)");
  // 1000 is no whole number of KiB and stays in bytes, while 512 << 10, or 524288, reads as 512
  // KiB.
  EXPECT_EQ(search_skip_text(skip("x.bin", 9, SearchSkipReason::LongLine, 1000)), "x.bin from line 9 (a line over 1000 bytes)");
  EXPECT_EQ(search_skip_text(skip("y.bin", 2, SearchSkipReason::LongLine, 512 << 10)), "y.bin from line 2 (a line over 512 KiB)");
  EXPECT_EQ(search_skip_text(skip("legacy/latin1.c", 12, SearchSkipReason::NotUtf8)),
            "legacy/latin1.c from line 12 (not UTF-8)");
}

TEST(SearchSkip, TheLineNamesAFewAndTheListNamesAll) {
  std::vector<SearchSkip> skips;
  EXPECT_EQ(search_skips_line(skips), "");
  skips.push_back(skip("a.js", 1, SearchSkipReason::LongLine));
  EXPECT_EQ(search_skips_line(skips), "Not searched: a.js from line 1 (a line over 64 MiB)");
  skips.push_back(skip("b.ico", 1, SearchSkipReason::NotUtf8));
  skips.push_back(skip("c.txt", 4, SearchSkipReason::NotUtf8));
  EXPECT_EQ(search_skips_line(skips),
            "Not searched: a.js from line 1 (a line over 64 MiB), b.ico from line 1 (not UTF-8), c.txt from line 4 "
            "(not UTF-8)");
  skips.push_back(skip("d.txt", 2, SearchSkipReason::NotUtf8));
  // With four skips and room for two, 4 - 2 = 2 are counted as "files"; room for three leaves one,
  // worded "file".
  EXPECT_EQ(search_skips_line(skips, 2),
            "Not searched: a.js from line 1 (a line over 64 MiB), b.ico from line 1 (not UTF-8) and 2 more files");
  EXPECT_EQ(search_skips_line(skips, 3),
            "Not searched: a.js from line 1 (a line over 64 MiB), b.ico from line 1 (not UTF-8), c.txt from line 4 "
            "(not UTF-8) and 1 more file");
  EXPECT_EQ(search_skips_list(skips),
            "a.js from line 1 (a line over 64 MiB)\nb.ico from line 1 (not UTF-8)\nc.txt from line 4 (not UTF-8)\n"
            "d.txt from line 2 (not UTF-8)");
  EXPECT_EQ(search_skips_list(skips, 2), "a.js from line 1 (a line over 64 MiB)\nb.ico from line 1 (not UTF-8)\nand 2 more files");
}

}  // namespace
}  // namespace tarn
