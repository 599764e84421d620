// Closing tabs while editors have drawn them: every other tab keeps its own caret, scroll and
// undo history, whatever position it moves to, and a closed document's editor state is freed.
// Whole headless frames; the closes go through the calls the tab strip, its menu and the close
// prompt end in.
#include <gtest/gtest.h>

#include <algorithm>

#include "window/open_path.h"
#include "window/document_actions.h"
#include "editor/editor_state.h"
#include "support/editor_widget_harness.h"
#include "support/fixtures.h"

namespace tarn::test {
namespace {

std::string numbered_lines(const std::string& word, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += word + " " + std::to_string(i) + "\n";
  return text;
}

// What one tab's editor holds after it was scrolled down and typed into.
struct EditorMark {
  DocumentId id;
  std::string text_before_typing;
  std::string text;
  size_t cursor = 0;
  size_t top_line = 0;
  float scroll_y = 0.0f;
};

class TabClose : public ::testing::Test {
 protected:
  TempDir home;
  ScopedHome scoped_home{home.path()};
  TempDir dir;
  EditorHarness h;

  // Two tabs, untitled or files, each with a different long text.
  void make_two_tabs(bool files) {
    const std::string first = numbered_lines("alpha", 300), second = numbered_lines("beta", 300);
    if (files) {
      open_path(h.app, dir.write("first.txt", first));  // takes the place of the fresh untitled tab
      open_path(h.app, dir.write("second.txt", second));
    } else {
      h.app.documents.push_back(new_untitled_document());
      h.set_text(first, 0);
      h.set_text(second, 1);
    }
    ASSERT_EQ(h.app.documents.size(), 2u);
  }

  // Makes tab `index` active, puts the caret on `line`, scrolls it into view and types "X":
  // a caret, a scroll and one undo step of its own.
  EditorMark mark(size_t index, size_t line) {
    activate_position(h.app, index);
    h.frame();
    h.focus();
    EditorMark m;
    m.id = h.doc(index).id;
    m.text_before_typing = h.doc(index).text;
    size_t pos = h.doc(index).line_starts.at(line);
    set_editor_selection(h.state(index), h.doc(index).text, pos, pos);
    h.frame();
    h.type("X");
    m.text = h.doc(index).text;
    m.cursor = h.state(index).cursor;
    m.top_line = h.state(index).top_line;
    m.scroll_y = h.state(index).scroll_y;
    return m;
  }

  // Tab `index` shows the document `m` was taken from, with the same caret and scroll, and
  // undo takes back that document's own typing.
  void expect_kept(size_t index, const EditorMark& m) {
    activate_position(h.app, index);
    h.frame();
    h.focus();
    ASSERT_EQ(h.doc(index).id, m.id);
    EXPECT_EQ(h.doc(index).text, m.text);
    EXPECT_EQ(h.state(index).cursor, m.cursor);
    EXPECT_EQ(h.state(index).top_line, m.top_line);
    EXPECT_EQ(h.state(index).scroll_y, m.scroll_y);
    h.key(Key::Z, CMD);
    EXPECT_EQ(h.doc(index).text, m.text_before_typing);
  }

  std::vector<DocumentId> held_states() const {
    std::vector<DocumentId> ids;
    for (const auto& entry : h.app.editors) ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

TEST_F(TabClose, ClosingTheFirstOfTwoTabsLeavesTheSecondItsOwnCaretScrollAndUndo) {
  for (bool files : {false, true}) {
    SCOPED_TRACE(files ? "file tabs" : "untitled tabs");
    h.app.documents.clear();
    h.app.editors.clear();
    h.app.documents.push_back(new_untitled_document());
    activate_position(h.app, 0);
    make_two_tabs(files);
    EditorMark first = mark(0, 200);
    EditorMark second = mark(1, 120);
    ASSERT_GT(second.top_line, 0u);
    ASSERT_NE(first.top_line, second.top_line);
    ASSERT_NE(first.cursor, second.cursor);

    close_document(h.app, h.app.documents[0].id);
    EXPECT_EQ(held_states(), std::vector<DocumentId>{second.id});  // the closed one's undo texts too
    h.frame();
    expect_kept(0, second);
  }
}

TEST_F(TabClose, ClosingOtherTabsKeepsTheChosenOnesStateAndFreesTheRest) {
  make_two_tabs(false);
  h.app.documents.push_back(new_untitled_document());
  h.set_text(numbered_lines("gamma", 300), 2);
  mark(0, 50);
  EditorMark kept = mark(1, 150);
  mark(2, 250);
  ASSERT_EQ(held_states().size(), 3u);

  // Close others keeps modified tabs; only those saved (here: made unmodified) go.
  set_saved_text(h.doc(0), h.doc(0).text);
  set_saved_text(h.doc(2), h.doc(2).text);
  close_other_documents(h.app, h.app.documents[1].id);
  ASSERT_EQ(h.app.documents.size(), 1u);
  EXPECT_EQ(held_states(), std::vector<DocumentId>{kept.id});
  expect_kept(0, kept);

  // The last tab closed: a fresh untitled tab with a fresh editor.
  close_document(h.app, h.app.documents[0].id);
  EXPECT_TRUE(h.app.editors.empty());
  h.frame();
  EXPECT_EQ(held_states(), std::vector<DocumentId>{h.doc(0).id});
  EXPECT_EQ(h.state(0).cursor, 0u);
  EXPECT_TRUE(h.state(0).history.undo.empty());
}

TEST_F(TabClose, AFileOpenedAgainAfterClosingStartsWithAFreshEditor) {
  const auto path = dir.write("again.txt", numbered_lines("again", 300));
  open_path(h.app, path);
  EditorMark before = mark(0, 200);
  ASSERT_FALSE(h.state(0).history.undo.empty());
  close_document(h.app, h.app.documents[0].id);

  open_path(h.app, path);
  ASSERT_EQ(h.app.documents.size(), 1u);
  EXPECT_NE(h.doc(0).id, before.id);
  h.frame();
  EXPECT_EQ(held_states(), std::vector<DocumentId>{h.doc(0).id});
  EXPECT_EQ(h.state(0).cursor, 0u);
  EXPECT_EQ(h.state(0).top_line, 0u);
  EXPECT_TRUE(h.state(0).history.undo.empty());
}

}  // namespace
}  // namespace tarn::test
