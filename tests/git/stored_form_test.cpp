// What git stores for a work-tree file, as the change bars compute it without running anything
// of the repository's: `ident`, `working-tree-encoding` and line endings, alone and together, on
// their own and in real repositories whose files git checked out (git calls them unmodified, and
// they have no bars; one changed line has one bar).
#include "git/stored_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "git/git_marks.h"
#include "support/marks_repo.h"

namespace tarn {

inline void PrintTo(const GitLineMark& m, std::ostream* os) {
  static const char* const kinds[] = {"Added", "Modified", "Deleted"};
  *os << kinds[static_cast<int>(m.kind)] << "(" << m.line << ", " << m.count << ")";
}

namespace {

using namespace std::string_literals;

// ASCII text as UTF-16LE (each byte followed by a NUL) and UTF-16BE.
std::string le16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{c, '\0'};
  return out;
}
std::string be16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string{'\0', c};
  return out;
}
const std::string LE_BOM = "\xFF\xFE";
const std::string BE_BOM = "\xFE\xFF";

TEST(StoredForm, CheckAttrOutput) {
  const std::string out =
      "a b.bat\0text\0set\0a b.bat\0crlf\0unspecified\0a b.bat\0working-tree-encoding\0UTF-16LE\0"s;
  EXPECT_EQ(check_attr_value(out, "text"), "set");
  EXPECT_EQ(check_attr_value(out, "crlf"), "unspecified");
  EXPECT_EQ(check_attr_value(out, "working-tree-encoding"), "UTF-16LE");
  EXPECT_EQ(check_attr_value(out, "eol"), "unspecified");
  EXPECT_EQ(check_attr_value("", "text"), "unspecified");
}

TEST(StoredForm, TheEncodingAttribute) {
  EXPECT_EQ(working_tree_encoding("UTF-16LE"), std::optional<std::string>("UTF-16LE"));
  EXPECT_EQ(working_tree_encoding("ISO-8859-1"), std::optional<std::string>("ISO-8859-1"));
  // UTF-8 is what git stores: nothing to convert.
  for (const char* none : {"UTF-8", "utf8", "Utf-8", "unspecified", "unset", "set", ""})
    EXPECT_EQ(working_tree_encoding(none), std::nullopt) << none;
}

TEST(StoredForm, IdentBackToItsStoredForm) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"$Id$", "$Id$"},
      {"a $Id: 0123abcd $ b", "a $Id$ b"},
      {"$Id: x $ and $Id: y $\n", "$Id$ and $Id$\n"},
      {"$Id:$", "$Id$"},
      {"$$Id: x $", "$$Id$"},
      {"$Id: broken\nline $", "$Id: broken\nline $"},  // a line feed before the closing "$"
      {"$Id: never closed", "$Id: never closed"},
      {"$Id:", "$Id:"},
      {"$ID: upper $", "$ID: upper $"},
      {"no dollar", "no dollar"},
      {"", ""},
  };
  for (const auto& [worktree, stored] : cases) EXPECT_EQ(ident_to_git(worktree), stored) << worktree;
}

TEST(StoredForm, EncodingIntoUtf8AsGitDoes) {
  struct Case {
    std::string bytes;
    std::string encoding;
    std::optional<std::string> stored;
  };
  const std::vector<Case> cases = {
      {le16("a\nb\n"), "UTF-16LE", "a\nb\n"},
      {be16("a\nb\n"), "UTF-16BE", "a\nb\n"},
      {le16("a\n"), "utf16le", "a\n"},
      {"caf\xE9\n", "ISO-8859-1", "caf\xC3\xA9\n"},
      {"\x82\xA0\n", "SHIFT-JIS", "\xE3\x81\x82\n"},
      // UTF-16 and UTF-32 without an order need the byte-order mark, and lose it.
      {LE_BOM + le16("a\n"), "UTF-16", "a\n"},
      {BE_BOM + be16("a\n"), "UTF-16", "a\n"},
      {le16("a\n"), "UTF-16", std::nullopt},
      {LE_BOM + le16("a\n"), "UTF-16LE-BOM", "a\n"},
      {LE_BOM, "UTF-16", ""},
      {"a\0\0\0\n\0\0\0"s, "UTF-32", std::nullopt},
      // An order named and a mark present: git refuses.
      {LE_BOM + le16("a\n"), "UTF-16LE", std::nullopt},
      {BE_BOM + le16("a\n"), "UTF-16LE", std::nullopt},
      {"\xFF\xFE\0\0a\0\0\0"s, "UTF-32LE", std::nullopt},
      // Bytes that do not decode, an encoding nobody knows.
      {"\0\xD8\n\0"s, "UTF-16LE", std::nullopt},
      {"a\0b"s, "UTF-16LE", std::nullopt},
      {"abc", "NO-SUCH-ENCODING", std::nullopt},
      {"", "UTF-16LE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(encoding_to_git(c.bytes, c.encoding), c.stored) << c.encoding;
}

TEST(StoredForm, ConversionsInGitsOrder) {
  int asked = 0;
  auto autocrlf = [&] {
    ++asked;
    return AutoCrlf::True;
  };
  StoredFormRules rules;
  rules.encoding = "UTF-16LE";
  rules.text = "set";
  rules.ident = true;
  // Decoded first, then the line endings, then ident.
  EXPECT_EQ(to_stored_form(le16("a\r\n$Id: 12 $\r\n"), rules, "", autocrlf), "a\n$Id$\n");
  // What does not decode is compared as it is, but still has its line endings and ident.
  EXPECT_EQ(to_stored_form(LE_BOM + "\r\n$Id: x $", rules, "", autocrlf), LE_BOM + "\n$Id$");
  // The attributes decided: the setting was never asked.
  EXPECT_EQ(asked, 0);
  // No attributes: a CR LF goes by the setting, asked for it; without a CR LF it is not asked.
  EXPECT_EQ(to_stored_form("a\r\n$Id: 1 $\r\n", StoredFormRules{}, "", autocrlf), "a\n$Id: 1 $\n");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(to_stored_form("a\n$Id: 1 $\n", StoredFormRules{}, "", autocrlf), "a\n$Id: 1 $\n");
  EXPECT_EQ(asked, 1);
}

TEST(StoredForm, OnlyBytesAConversionCouldChangeNeedTheRules) {
  EXPECT_FALSE(may_convert("int main() { return 0; }\n$Id$\n"));
  EXPECT_FALSE(may_convert(""));
  EXPECT_TRUE(may_convert("a\r\n"));
  EXPECT_TRUE(may_convert("$Id: 12 $"));
  EXPECT_TRUE(may_convert(le16("a\n")));
  EXPECT_TRUE(may_convert("caf\xE9\n"));
  EXPECT_TRUE(may_convert("caf\xC3\xA9\n"));
}

// In a repository: each file committed and checked out again by git is unmodified for git and
// has no bars; then one line changed shows the bar git's own diff would.
TEST(StoredFormRepository, MarksAgreeWithGit) {
  struct Case {
    const char* what;
    std::string attributes;
    std::string committed;  // as written in the work tree before the commit
    std::string changed;
    std::vector<GitLineMark> changed_marks;
  };
  const std::vector<Case> cases = {
      {"ident", "f.txt ident\n", "first\n$Id$\nthird\n", "first\n$Id: 0123 $\nTHIRD\n",
       std::vector<GitLineMark>{{3, 1, GitLineKind::Modified}}},
      {"UTF-16LE", "f.txt working-tree-encoding=UTF-16LE\n", le16("a\nb\nc\n"), le16("a\nB\nc\n"),
       std::vector<GitLineMark>{{2, 1, GitLineKind::Modified}}},
      {"UTF-16 with its mark", "f.txt working-tree-encoding=UTF-16\n", LE_BOM + le16("a\nb\n"),
       LE_BOM + le16("a\nb\nc\n"), std::vector<GitLineMark>{{3, 1, GitLineKind::Added}}},
      {"ISO-8859-1", "f.txt working-tree-encoding=ISO-8859-1\n", "caf\xE9\nb\n", "caf\xE9\nB\n",
       std::vector<GitLineMark>{{2, 1, GitLineKind::Modified}}},
      {"ident, UTF-16LE and CR LF together", "f.txt ident working-tree-encoding=UTF-16LE eol=crlf\n",
       le16("a\n$Id$\nc\n"), le16("a\r\n$Id: 0 $\r\nC\r\n"), std::vector<GitLineMark>{{3, 1, GitLineKind::Modified}}},
      // A mark git forbids for this encoding: git compares the bytes as they are, a binary file
      // whose change has no lines to mark.
      {"UTF-16LE with a byte-order mark", "f.txt working-tree-encoding=UTF-16LE\n", le16("a\nb\n"),
       LE_BOM + le16("a\nB\n"), std::vector<GitLineMark>{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::MarksRepo repo;
    repo.commit(".gitattributes", c.attributes);
    repo.commit("f.txt", c.committed);
    repo.check_out_again("f.txt");
    ASSERT_TRUE(repo.git_calls_it_unmodified("f.txt"));
    EXPECT_EQ(repo.marks("f.txt"), std::vector<GitLineMark>{});

    repo.dir.write("f.txt", c.changed);
    ASSERT_FALSE(repo.git_calls_it_unmodified("f.txt"));
    EXPECT_EQ(repo.marks("f.txt"), c.changed_marks);
  }
}

}  // namespace
}  // namespace tarn
