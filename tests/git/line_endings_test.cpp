// Git's line-ending conversion as the change bars apply it: the decision from the attributes
// and core.autocrlf, the conversion itself, and real repositories (`*.bat text eol=crlf`,
// autocrlf true and input, text=auto, -text) where a file git calls unmodified has no bars.
#include "git/line_endings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "core/process.h"
#include "git/git_marks.h"
#include "support/fixtures.h"
#include "support/marks_repo.h"

namespace tarn {

inline void PrintTo(const GitLineMark& m, std::ostream* os) {
  static const char* const kinds[] = {"Added", "Modified", "Deleted"};
  *os << kinds[static_cast<int>(m.kind)] << "(" << m.line << ", " << m.count << ")";
}

namespace {

namespace fs = std::filesystem;
using test::run_ok;
using test::TempDir;
using Conv = LineEndingConversion;

TEST(LineEndings, AutoCrlfSetting) {
  const std::vector<std::pair<std::optional<std::string_view>, AutoCrlf>> cases = {
      {std::nullopt, AutoCrlf::False}, {"false", AutoCrlf::False}, {"", AutoCrlf::False},
      {"no", AutoCrlf::False},         {"0", AutoCrlf::False},     {"junk", AutoCrlf::False},
      {"true", AutoCrlf::True},        {"TRUE", AutoCrlf::True},   {"yes", AutoCrlf::True},
      {"on", AutoCrlf::True},          {"1", AutoCrlf::True},      {"input", AutoCrlf::Input},
      {"Input", AutoCrlf::Input},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(parse_autocrlf(value), expected) << value.value_or("(none)");
}

TEST(LineEndings, ConversionFromAttributesAndSetting) {
  struct Case {
    const char* text;
    const char* crlf;
    const char* eol;
    AutoCrlf autocrlf;
    Conv expected;
  };
  const char* u = "unspecified";
  const std::vector<Case> cases = {
      {u, u, u, AutoCrlf::False, Conv::None},          // nothing asked
      {u, u, u, AutoCrlf::True, Conv::Auto},           // autocrlf guesses
      {u, u, u, AutoCrlf::Input, Conv::Auto},
      {"set", u, u, AutoCrlf::False, Conv::Text},      // text
      {"set", u, "crlf", AutoCrlf::False, Conv::Text}, // text eol=crlf: stored with LF
      {u, u, "crlf", AutoCrlf::False, Conv::Text},     // eol alone makes a path text
      {u, u, "lf", AutoCrlf::False, Conv::Text},
      {u, u, "other", AutoCrlf::False, Conv::None},    // an eol value git does not know
      {"auto", u, u, AutoCrlf::False, Conv::Auto},     // text=auto guesses even without autocrlf
      {"auto", u, "crlf", AutoCrlf::False, Conv::Auto},
      {"unset", u, "crlf", AutoCrlf::True, Conv::None},  // -text: binary, whatever else says
      {"input", u, u, AutoCrlf::False, Conv::Text},
      {u, "set", u, AutoCrlf::False, Conv::Text},        // the older crlf attribute
      {u, "unset", u, AutoCrlf::True, Conv::None},
      {u, "input", u, AutoCrlf::False, Conv::Text},
      {"set", "unset", u, AutoCrlf::False, Conv::Text},  // text wins over crlf
      {"whatever", u, u, AutoCrlf::True, Conv::Auto},    // an unknown text value is unspecified
  };
  for (const Case& c : cases)
    EXPECT_EQ(line_ending_conversion(c.text, c.crlf, c.eol, c.autocrlf), c.expected)
        << c.text << " " << c.crlf << " " << c.eol << " " << static_cast<int>(c.autocrlf);
}

TEST(LineEndings, TheConversion) {
  struct Case {
    std::string worktree;
    Conv conversion;
    std::string index;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a\r\nb\r\n", Conv::None, "", "a\r\nb\r\n"},
      {"a\r\nb\r\n", Conv::Text, "", "a\nb\n"},
      {"a\rb\r\nc\r", Conv::Text, "", "a\rb\nc\r"},        // a lone CR stays under text
      {"a\r\nb\r\n", Conv::Auto, "a\nb\n", "a\nb\n"},
      {"a\rb\r\n", Conv::Auto, "", "a\rb\r\n"},            // a lone CR: guessed binary
      {std::string("a\0\r\n", 4), Conv::Auto, "", std::string("a\0\r\n", 4)},  // a NUL: binary
      {"a\r\nb\r\n", Conv::Auto, "a\r\nb\n", "a\r\nb\r\n"},  // git already stores a CR LF: kept
      {"a\r\nb\r\n", Conv::Auto, "a\rb\n", "a\nb\n"},        // a lone CR in the index is no CR LF
      {"\x01\x02\x03\r\n", Conv::Auto, "", "\x01\x02\x03\r\n"},  // mostly unprintable: binary
      {"", Conv::Text, "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(to_git_line_endings(c.worktree, c.conversion, c.index), c.expected) << static_cast<int>(c.conversion);
}

using EndingsRepo = test::MarksRepo;

TEST(LineEndingsRepository, WindowsBatchFileWithCrlfEndings) {
  EndingsRepo repo;
  repo.commit(".gitattributes", "*.bat text eol=crlf\n");
  repo.commit("projects/Windows/generate.bat", "@echo off\nset A=1\ncall make\n");
  repo.check_out_again("projects/Windows/generate.bat");
  ASSERT_EQ(test::read_file(repo.dir / "projects/Windows/generate.bat"), "@echo off\r\nset A=1\r\ncall make\r\n");
  ASSERT_TRUE(repo.git_calls_it_unmodified("projects/Windows/generate.bat"));
  EXPECT_TRUE(repo.marks("projects/Windows/generate.bat").empty());

  // One line changed: one bar, where it is.
  repo.dir.write("projects/Windows/generate.bat", "@echo off\r\nset A=2\r\ncall make\r\n");
  EXPECT_EQ(repo.marks("projects/Windows/generate.bat"),
            (std::vector<GitLineMark>{{2, 1, GitLineKind::Modified}}));
}

TEST(LineEndingsRepository, MarksAgreeWithGit) {
  struct Case {
    const char* what;
    std::function<void(EndingsRepo&)> setup;
    bool unmodified;
  };
  const std::vector<Case> cases = {
      {"autocrlf true, checked out with CR LF",
       [](EndingsRepo& r) {
         r.commit("f.txt", "a\nb\nc\n");
         r.git({"config", "core.autocrlf", "true"});
         r.check_out_again("f.txt");
       },
       true},
      {"autocrlf input, a CR LF file added",
       [](EndingsRepo& r) {
         r.git({"config", "core.autocrlf", "input"});
         r.commit("f.txt", "a\r\nb\r\nc\r\n");
       },
       true},
      {"autocrlf true, but git already stores CR LF",
       [](EndingsRepo& r) {
         r.commit("f.txt", "a\r\nb\r\n");
         r.git({"config", "core.autocrlf", "true"});
         r.dir.write("f.txt", "a\nb\n");
       },
       false},
      {"text=auto, a CR LF copy of an LF file",
       [](EndingsRepo& r) {
         r.commit(".gitattributes", "* text=auto\n");
         r.commit("f.txt", "a\nb\n");
         r.dir.write("f.txt", "a\r\nb\r\n");
       },
       true},
      {"-text with autocrlf: binary, compared as it is",
       [](EndingsRepo& r) {
         r.commit(".gitattributes", "*.txt -text\n");
         r.commit("f.txt", "a\nb\n");
         r.git({"config", "core.autocrlf", "true"});
         r.dir.write("f.txt", "a\r\nb\r\n");
       },
       false},
      {"nothing asked: CR LF is a change",
       [](EndingsRepo& r) {
         r.commit("f.txt", "a\nb\n");
         r.dir.write("f.txt", "a\r\nb\r\n");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EndingsRepo repo;
    c.setup(repo);
    EXPECT_EQ(repo.git_calls_it_unmodified("f.txt"), c.unmodified) << "the case means what it says";
    EXPECT_EQ(repo.marks("f.txt").empty(), c.unmodified);
  }
}

}  // namespace
}  // namespace tarn
