// Stepping through the matches of the active document and replacing them.
#include "window/find.h"

#include <gtest/gtest.h>

#include "document/document_edit.h"
#include "support/fixtures.h"

namespace tarn {
namespace {

// Puts a query into app.find and a selection into the active document's editor state, runs a find
// or replace call, then reads pending_jump, status_message and the text. No frames run here, so a
// jump stays pending and the selection stays put until a test moves it with select or set_cursor.
// The shared text has "one" at 0, 8 and 16.
class FindNextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = test::make_test_app();
    set_document_text(app.active(), "one two one two one");
  }
  void set_cursor(size_t at) { select(at, at); }
  // What the editor does with a jump: selects from the offset.
  void select(size_t anchor, size_t cursor) {
    EditorState& st = app.editors[app.active().id];
    st.anchor = anchor;
    st.cursor = cursor;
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
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 8));
  set_cursor(16);
  find_next(app, false);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 0));  // wrapped to the top
  set_cursor(0);
  find_next(app, true);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 16));  // wrapped to the bottom
  set_cursor(10);  // inside the second "one"
  // The match at 8 runs to 11, past the cursor, yet counts as before it: the starts are compared.
  find_next(app, true);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 8));
}

TEST_F(FindNextTest, NoEditorStateCountsAsTheStart) {
  app.find.query = "one";
  // A message left by an earlier search must be cleared by one that succeeds.
  app.status_message = "\"x\" not found";
  find_next(app, false);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 8));
  EXPECT_EQ(app.status_message, "");
}

TEST_F(FindNextTest, NotFoundNamesTheQueryAsTyped) {
  // An unclosed bracket is not a valid regex; it is reported like a query without matches.
  app.find.query = "[";
  app.find.regex = true;
  find_next(app, false);
  EXPECT_EQ(app.status_message, "\"[\" not found");
  EXPECT_FALSE(app.pending_jump);
}

TEST_F(FindNextTest, NextReachesEveryMatchMeasuredFromTheSelectionStart) {
  set_document_text(app.active(), "aaaa");
  app.find.query = "aa";
  std::vector<size_t> jumps;
  for (int i = 0; i < 3; ++i) {
    find_next(app, false);
    ASSERT_TRUE(app.pending_jump);
    jumps.push_back(app.pending_jump->offset);
    select(app.pending_jump->offset, app.pending_jump->offset + 2);  // the selection ends after the match
    app.pending_jump.reset();
  }
  // Matches do not overlap, so "aa" is found at 0 and 2, not at 1. Measured from the cursor
  // instead, the selection 0 to 2 would pass over the match at 2, because a match at the reference
  // itself is skipped.
  EXPECT_EQ(jumps, (std::vector<size_t>{2, 0, 2}));
  find_next(app, true);  // backward from the selected match at 2 goes to the one before it
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 0));
}

TEST_F(FindNextTest, ReplaceAfterNextReplacesTheHighlightedMatch) {
  app.find.query = "one";
  app.find.replacement = "1";
  find_next(app, false);
  ASSERT_EQ(app.pending_jump, test::jump_in_active(app, 8));
  select(8, 11);
  // Unlike find_next, a match starting exactly at the selection start is taken. The jump then
  // lands just behind the replacement: 8 plus the one byte of "1" is 9.
  replace_next(app);
  EXPECT_EQ(app.active().text, "one two 1 two one");
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 9));
  set_cursor(15);  // inside the last match, after its start: the first match of the text
  app.pending_jump.reset();
  replace_next(app);
  EXPECT_EQ(app.active().text, "1 two 1 two one");
  app.find.query = "zzz";
  app.pending_jump.reset();
  replace_next(app);  // no match: nothing at all
  EXPECT_EQ(app.active().text, "1 two 1 two one");
  EXPECT_FALSE(app.pending_jump);
}

TEST_F(FindNextTest, ReplaceAllReportsTheCountAndLeavesTheJump) {
  app.find.query = "(o)ne";
  app.find.regex = true;
  app.find.replacement = "[$1]";
  replace_all_matches(app);
  EXPECT_EQ(app.active().text, "[o] two [o] two [o]");
  EXPECT_EQ(app.status_message, "Replaced 3 occurrence(s)");
  EXPECT_FALSE(app.pending_jump);
  // The text now holds three "[" characters, but regex is still on and the pattern is invalid, so
  // nothing is replaced.
  app.find.query = "[";
  replace_all_matches(app);
  EXPECT_EQ(app.status_message, "Replaced 0 occurrence(s)");
  EXPECT_EQ(app.active().text, "[o] two [o] two [o]");
}

TEST_F(FindNextTest, ReplaceAllWithUnicodeWordClasses) {
  // With ASCII-only word classes nothing could match before the "@" that follows a non-ASCII
  // letter, and the count would be 2.
  set_document_text(app.active(), "joe@site, ann@web\n\xC3\xBCn\xC3\xAF@d\xC3\xB6main caf\xC3\xA9");
  app.find.query = "(\\w+)@(\\w+)";
  app.find.regex = true;
  app.find.replacement = "$2 at $1";
  replace_all_matches(app);
  EXPECT_EQ(app.status_message, "Replaced 3 occurrence(s)");
  EXPECT_EQ(app.active().text, "site at joe, web at ann\nd\xC3\xB6main at \xC3\xBCn\xC3\xAF caf\xC3\xA9");
}

TEST_F(FindNextTest, ASearchPastItsLimitsSaysSoAndReplaceAllChangesNothing) {
  // The nested repeat can split the 40 letters in exponentially many ways before "$" fails at the
  // "b". The search stops there, so the "x" at 44 is not found, and the one at 0 is reached by
  // wrapping.
  const std::string text = "x " + std::string(40, 'a') + "b x";
  set_document_text(app.active(), text);
  app.find.query = "x|(a+)+$";
  app.find.regex = true;
  const std::string stopped = "\"x|(a+)+$\": search stopped, the pattern needs too much backtracking";
  find_next(app, false);
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 0));  // the one match found before the stop
  EXPECT_EQ(app.status_message, stopped);
  app.find.replacement = "y";
  replace_all_matches(app);
  EXPECT_EQ(app.active().text, text);
  EXPECT_EQ(app.status_message, "Replaced 0 occurrence(s): search stopped, the pattern needs too much backtracking");
}

TEST_F(FindNextTest, MatchCountFollowsEditsButIsNotRecountedEachFrame) {
  app.find.query = "one";
  EXPECT_EQ(find_match_count(app), 3u);
  EXPECT_EQ(find_match_count(app), 3u);
  // The repeated call reuses the stored count; only the changed text below makes a second search.
  EXPECT_EQ(app.find.count.searches, 1u);
  set_document_text(app.active(), "one");
  EXPECT_EQ(find_match_count(app), 1u);
  EXPECT_EQ(app.find.count.searches, 2u);
}

}  // namespace
}  // namespace tarn
