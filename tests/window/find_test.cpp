// Finding in a text and stepping through the matches of the active document.
#include "window/find.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

using Ranges = std::vector<MatchRange>;

struct FindCase {
  const char* text;
  const char* query;
  bool case_sensitive;
  bool regex;
  Ranges expected;
};

TEST(FindMatches, Table) {
  const FindCase cases[] = {
      {"anything", "", false, false, {}},
      {"anything", "", true, true, {}},
      {"aaaa", "aa", true, false, {{0, 2}, {2, 4}}},
      {"aaaa", "aaa", true, false, {{0, 3}}},
      {"Foo foo FOO", "foo", false, false, {{0, 3}, {4, 7}, {8, 11}}},
      {"Foo foo FOO", "foo", true, false, {{4, 7}}},
      {"\xC4\xB0x", "x", false, false, {{2, 3}}},                    // İ lowers to a longer form
      {"\xC4\xB0x", "i", false, false, {}},                          // inside İ's lowered form
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89", false, false, {{0, 5}}},  // Été vs éTÉ
      {"a foo", " foo", true, false, {{1, 5}}},                      // used as typed
      {"foo", "FOO", false, true, {{0, 3}}},
      {"ab", "b?", true, true, {{0, 0}, {1, 2}}},
      {"x[y", "[", true, true, {}},                                  // does not compile
      {"line\nnext", "e.n", true, true, {}},                         // the dot stops at a line break
  };
  for (const auto& c : cases)
    EXPECT_EQ(find_matches(c.text, c.query, c.case_sensitive, c.regex), c.expected)
        << "text=" << c.text << " query=" << c.query;
}

class FindNextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = test::make_test_app();
    set_document_text(app.active(), "one two one two one");
  }
  void set_cursor(size_t at) {
    EditorState& st = app.editors[app.active().id];
    st.cursor = st.anchor = at;
  }
  AppState app;
};

TEST_F(FindNextTest, EmptyQueryChangesNothing) {
  app.status_message = "kept";
  find_next(app, false);
  EXPECT_EQ(app.status_message, "kept");
  EXPECT_FALSE(app.pending_jump);
}

TEST_F(FindNextTest, ForwardAndBackwardWrap) {
  app.find.query = "one";
  set_cursor(0);  // a match at the reference itself is skipped going forward
  find_next(app, false);
  EXPECT_EQ(app.pending_jump, std::optional<size_t>(8));
  set_cursor(16);
  find_next(app, false);
  EXPECT_EQ(app.pending_jump, std::optional<size_t>(0));  // wrapped to the top
  set_cursor(0);
  find_next(app, true);
  EXPECT_EQ(app.pending_jump, std::optional<size_t>(16));  // wrapped to the bottom
  set_cursor(10);  // inside the second "one"
  find_next(app, true);
  EXPECT_EQ(app.pending_jump, std::optional<size_t>(8));
}

TEST_F(FindNextTest, NoEditorStateCountsAsTheStart) {
  app.find.query = "one";
  app.status_message = "\"x\" not found";
  find_next(app, false);
  EXPECT_EQ(app.pending_jump, std::optional<size_t>(8));
  EXPECT_EQ(app.status_message, "");
}

TEST_F(FindNextTest, NotFoundNamesTheQueryAsTyped) {
  app.find.query = "[";
  app.find.regex = true;
  find_next(app, false);
  EXPECT_EQ(app.status_message, "\"[\" not found");
  EXPECT_FALSE(app.pending_jump);
}

}  // namespace
}  // namespace tarn
