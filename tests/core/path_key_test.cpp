// PathKey: component-wise comparison without touching the file system.
#include "core/path_key.h"

#include <map>
#include <unordered_map>

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Compares str() as exact text, so the table pins the spelling as well as the grouping: letter
// case and non-ASCII bytes pass through unchanged, and an empty path stays empty instead of
// turning into ".".
TEST(PathKeyTest, NormalisedForm) {
  struct Case {
    std::string path;
    std::string key;
  };
  // In "././a/./b" the leading run of "." shrinks to one and the inner "." goes, giving "./a/b";
  // "/./" has nothing left but its root.
  for (const Case& c : {
           Case{"/a/b", "/a/b"},
           Case{"/a/b/", "/a/b"},       // trailing separator
           Case{"/a//b///c", "/a/b/c"},  // repeated separators
           Case{"//a", "/a"},
           Case{"/a/./b/.", "/a/b"},   // inner "."
           Case{"./a", "./a"},         // leading "." of a relative path counts
           Case{"././a/./b", "./a/b"},
           Case{".", "."},
           Case{"./", "."},
           Case{"a/", "a"},
           Case{"/a/../b", "/a/../b"},  // ".." stays: no file-system lookup
           Case{"../x", "../x"},
           Case{"/", "/"},
           Case{"//", "/"},
           Case{"/./", "/"},
           Case{"", ""},
           Case{"/Dir/File.TXT", "/Dir/File.TXT"},
           Case{"/a b/c\xC3\xA9", "/a b/c\xC3\xA9"},
       }) {
    EXPECT_EQ(PathKey(c.path).str(), c.key) << '"' << c.path << '"';
  }
}

TEST(PathKeyTest, Equality) {
  struct Case {
    std::string a, b;
    bool same;
  };
  for (const Case& c : {
           Case{"/a/b/", "/a/b", true},
           Case{"/a//b", "/a/b", true},
           Case{"/a/./b", "/a/b", true},
           Case{"a/./b/.", "a/b", true},
           Case{"./a", "a", false},
           Case{"./a/", "./a", true},
           Case{"/a/../b", "/b", false},
           Case{"/A", "/a", false},  // case is significant
           Case{"/a", "a", false},
           Case{"", ".", false},
       }) {
    EXPECT_EQ(same_path(c.a, c.b), c.same) << '"' << c.a << "\" vs \"" << c.b << '"';
    // The operator has to agree with same_path on each row, so callers can use either.
    EXPECT_EQ(PathKey(c.a) == PathKey(c.b), c.same);
  }
}

// Hash and ordering must both follow the normalised form; otherwise two spellings of one file
// would get separate entries.
TEST(PathKeyTest, WorksAsAMapKey) {
  std::unordered_map<PathKey, int> hashed;
  std::map<PathKey, int> ordered;
  hashed[PathKey("/p/src/main.cpp")] = 1;
  ordered[PathKey("/p/src/main.cpp")] = 1;
  for (const char* alias : {"/p/src/main.cpp/", "/p//src/./main.cpp"}) {
    // count() inserts nothing, unlike operator[], so an alias is found only through the entry
    // stored under the first spelling.
    EXPECT_EQ(hashed.count(PathKey(alias)), 1u) << alias;
    EXPECT_EQ(ordered.count(PathKey(alias)), 1u) << alias;
  }
  EXPECT_EQ(hashed.count(PathKey("/p/src/Main.cpp")), 0u);
}

// A folder counts as under itself, and relative and absolute paths do not mix. Here ".." matters:
// below "/a", the path "/a/b/../../c" goes to depth 1, 0, then -1, so it is outside, while
// "/a/b/../c" goes 1, 0, 1 and "/a/b/.." ends at 0, the folder itself.
TEST(PathIsUnderTest, Table) {
  struct Case {
    std::string path, dir;
    bool under;
  };
  for (const Case& c : {
           Case{"/a/b", "/a", true},
           Case{"/a", "/a", true},
           Case{"/a/", "/a", true},
           Case{"/a/b/c", "/a/", true},
           Case{"/a//b", "/a/./", true},
           Case{"/ab", "/a", false},  // a prefix of the name is not a parent
           Case{"/a", "/a/b", false},
           Case{"/a/b", "/", true},
           Case{"/", "/", true},
           Case{"a", "/", false},
           Case{"/a/b", "a", false},
           Case{"a/b", "a", true},
           Case{"./a/b", ".", true},
           Case{"/A/b", "/a", false},
           Case{"/a/../b", "/a", false},  // climbs out
           Case{"/a/b/../../c", "/a", false},
           Case{"/a/b/../c", "/a", true},  // stays inside
           Case{"/a/..", "/a", false},
           Case{"/a/b/..", "/a", true},
           Case{"/a/b", "", false},
       }) {
    EXPECT_EQ(path_is_under(c.path, c.dir), c.under) << '"' << c.path << "\" under \"" << c.dir << '"';
  }
}

}  // namespace
}  // namespace tarn
