// Two editors in a frame (split view) and the same editor twice: each input applies once, and
// the keyboard goes where the user clicked. Text fields, the fold column's clicks.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>

#include "folding/fold_regions.h"

#include "window/code_editor_view.h"
#include "support/editor_widget_harness.h"

namespace tarn::test {
namespace {

TEST(EditorFocusWidget, SplitViewTypingGoesOnlyToTheClickedEditor) {
  EditorHarness h("left text");
  h.app.documents.push_back(new_untitled_document());
  h.set_text("right text", 1);
  h.app.layout.split_view = true;
  activate_position(h.app, 0);
  h.frame();
  h.frame();
  ASSERT_TRUE(h.geometry(1).valid);
  ASSERT_GT(h.geometry(1).min_x, h.geometry(0).max_x);  // the right pane shows document 1

  h.click(h.point_at(5, 1));
  EXPECT_EQ(active_position(h.app), 1u);  // clicking the right pane makes its document active
  EXPECT_EQ(h.app.ui.focused_widget, make_editor_id(h.app.documents[1].id));
  h.type("X");
  EXPECT_EQ(h.doc(1).text, "rightX text");
  EXPECT_EQ(h.doc(0).text, "left text");
  h.frame();
  h.frame();  // the panes swap: document 1 is now on the left

  h.click(h.point_at(4, 0));
  EXPECT_EQ(active_position(h.app), 0u);
  h.type("Y");
  EXPECT_EQ(h.doc(0).text, "leftY text");
  EXPECT_EQ(h.doc(1).text, "rightX text");
}

// One frame by hand with the editor drawn twice under the same id.
TEST(EditorFocusWidget, TheSameEditorTwiceInAFrameAppliesInputOnce) {
  EditorHarness h("abc");
  h.focus();
  h.key(Key::End);
  FrameInput input;
  append_text_events(input, "d");
  input.events.push_back(key_event(Key::Backspace));
  append_text_events(input, "ef");
  ++h.app.ui.frame;
  ImGui::NewFrame();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(800, 600));
  ImGui::Begin("twice", nullptr, ImGuiWindowFlags_NoDecoration);
  ImGui::BeginChild("top", ImVec2(800, 280));
  code_editor(h.app, h.app.documents[0].id, input);
  ImGui::EndChild();
  ImGui::BeginChild("bottom", ImVec2(800, 280));
  code_editor(h.app, h.app.documents[0].id, input);
  ImGui::EndChild();
  ImGui::End();
  ImGui::Render();
  EXPECT_EQ(h.doc().text, "abcef");
  for (const InputEvent& e : input.events) EXPECT_TRUE(e.taken);
}

TEST(EditorFocusWidget, ATextFieldTakingTheKeyboardTakesItFromTheEditor) {
  EditorHarness h("abc");
  h.focus();
  ASSERT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  char buf[64] = "";
  ImGuiID field = 0;
  for (int i = 0; i < 2; ++i) {
    ++h.app.ui.frame;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
    if (i == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##find", buf, sizeof buf);
    field = ImGui::GetItemID();
    code_editor(h.app, h.app.documents[0].id, h.input);
    ImGui::End();
    ImGui::Render();
  }
  EXPECT_EQ(h.app.ui.focused_widget, field);
  // A jump gives the keyboard back to the editor, and the field lets go of it.
  h.app.pending_jump = PendingJump{h.app.active().id, 1};
  h.frame();
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
}

TEST(EditorFocusWidget, FoldColumnClicksFoldAndUnfold) {
  EditorHarness h("function main() {\n    if (x) {\n        y();\n    }\n}\nrest");
  h.frame();
  ASSERT_FALSE(h.doc().fold_regions.empty());
  auto g = h.geometry(0);
  ASSERT_GT(g.fold_left, 0.0f);
  const std::string original = h.doc().text;
  h.click(ImVec2(g.fold_left + 6.0f, g.top_y + 1.5f * g.row_h));  // line 2
  EXPECT_EQ(h.app.status_message, "Folded block at line 2");
  EXPECT_NE(h.doc().text, original);
  EXPECT_EQ(h.doc().folded_blocks.size(), 1u);
  h.frame();
  g = h.geometry(0);
  h.click(ImVec2(g.fold_left + 6.0f, g.top_y + 1.5f * g.row_h));
  EXPECT_EQ(h.app.status_message, "Unfolded block at line 2");
  EXPECT_EQ(h.doc().text, original);
  h.app.settings.show_line_numbers = false;  // no gutter at all
  h.frame();
  EXPECT_EQ(h.geometry(0).fold_left, 0.0f);
  EXPECT_FLOAT_EQ(h.geometry(0).min_x, h.geometry(0).widget_left);
}

// Start-up, a tab click or ⌃Tab, opening and closing documents: the new active editor has the
// keyboard without a click.
TEST(EditorFocusWidget, TheActiveEditorTakesTheKeyboardWhenItsDocumentBecomesActive) {
  EditorHarness h("first");
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app)) << "at start-up";
  h.type("A");
  EXPECT_EQ(h.doc(0).text, "Afirst");

  h.app.documents.push_back(new_untitled_document());
  h.set_text("second", 1);
  activate_position(h.app, 1);  // what a tab click or ⌃Tab does
  h.frame();
  EXPECT_EQ(h.app.ui.focused_widget, make_editor_id(h.app.documents[1].id));
  h.type("B");
  EXPECT_EQ(h.doc(1).text, "Bsecond");
  EXPECT_EQ(h.doc(0).text, "Afirst");

  activate_position(h.app, 0);
  h.frame();
  h.type("C");
  EXPECT_EQ(h.doc(0).text, "ACfirst");

  // The first tab closes: the other document moves to index 0 under a new editor id.
  h.app.documents.erase(h.app.documents.begin());
  h.frame();
  EXPECT_EQ(h.app.ui.focused_widget, editor_id(h.app));
  h.type("D");
  EXPECT_NE(h.doc(0).text.find('D'), std::string::npos) << h.doc(0).text;
}

TEST(EditorFocusWidget, ANewActiveDocumentLeavesTheKeyboardWithTheTerminalOrAWindow) {
  struct Case {
    const char* name;
    std::function<void(AppState&)> set;
  };
  const Case cases[] = {
      {"terminal", [](AppState& app) { app.terminal.focused = true; }},
      {"palette", [](AppState& app) { app.palette.open = true; }},
      {"quick open", [](AppState& app) { app.quick_open.open = true; }},
      {"go to line", [](AppState& app) { app.windows.goto_line_open = true; }},
      {"find bar asked for the keyboard", [](AppState& app) { app.find.focus_request = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorHarness h("first");
    h.app.documents.push_back(new_untitled_document());
    h.set_text("second", 1);
    h.app.ui.focused_widget = 0;
    c.set(h.app);
    activate_position(h.app, 1);
    h.frame();
    EXPECT_NE(h.app.ui.focused_widget, make_editor_id(h.app.documents[1].id));
    EXPECT_EQ(h.doc(1).text, "second");
  }
}

TEST(EditorFocusWidget, ANewActiveDocumentLeavesTheKeyboardWithATextField) {
  EditorHarness h("first");
  h.app.documents.push_back(new_untitled_document());
  h.set_text("second", 1);
  char buf[64] = "";
  ImGuiID field = 0;
  for (int i = 0; i < 6; ++i) {
    if (i == 2) activate_position(h.app, 1);
    ++h.app.ui.frame;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("field", nullptr, ImGuiWindowFlags_NoDecoration);
    if (i == 0) ImGui::SetKeyboardFocusHere();
    ImGui::InputText("##find", buf, sizeof buf);
    field = ImGui::GetItemID();
    code_editor(h.app, h.app.active().id, h.input);
    ImGui::End();
    ImGui::Render();
  }
  EXPECT_EQ(h.app.ui.focused_widget, field);
  EXPECT_EQ(ImGui::GetActiveID(), field);
}

// Quick open and the palette close in the frame that opens a file or switches tabs; their field
// stays ImGui's active item for one more frame, and the editor takes the keyboard after it.
TEST(EditorFocusWidget, AFieldThatWentAwayWithItsWindowGivesTheKeyboardToTheNewActiveEditor) {
  EditorHarness h("first");
  h.app.documents.push_back(new_untitled_document());
  h.set_text("second", 1);
  char buf[64] = "";
  ImGuiID field = 0;
  for (int i = 0; i < 6; ++i) {
    const bool window_open = i <= 2;
    ++h.app.ui.frame;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(800, 600));
    ImGui::Begin("editor", nullptr, ImGuiWindowFlags_NoDecoration);
    code_editor(h.app, h.app.active().id, h.input);
    ImGui::End();
    if (window_open) {
      ImGui::Begin("picker");
      if (i == 0) ImGui::SetKeyboardFocusHere();
      ImGui::InputText("##query", buf, sizeof buf);
      field = ImGui::GetItemID();
      ImGui::End();
      if (i == 2) {
        ASSERT_EQ(h.app.ui.focused_widget, field);  // the field has the keyboard
        activate_position(h.app, 1);  // the pick, after the panes were drawn
      }
    }
    ImGui::Render();
  }
  EXPECT_EQ(h.app.ui.focused_widget, make_editor_id(h.app.documents[1].id));
  EXPECT_EQ(ImGui::GetActiveID(), 0u);
}

// A large text's fold regions wait for its edits to settle; the editor asks for the frame that
// finds them.
TEST(EditorFocusWidget, WaitingFoldRegionsAskForARepaint) {
  std::string text;
  while (text.size() <= FOLD_DEFER_BYTES) text += "f() {\n}\n";
  EditorHarness h(text);
  ensure_fold_regions(h.doc());
  // No caret blink (its repaints would hide the one looked for): the keyboard is the terminal's,
  // its drawer closed with its ×.
  h.app.ui.focused_widget = 0;
  h.app.terminal.focused = true;
  h.frame();
  ASSERT_EQ(h.app.ui.focused_widget, 0u);
  h.app.repaint_handle->take_deadline();
  edit_document_text(h.doc(), 0, 0, "\n");
  const auto before = std::chrono::steady_clock::now();
  h.frame();
  ASSERT_TRUE(h.doc().fold_regions_due);
  auto deadline = h.app.repaint_handle->take_deadline();
  ASSERT_TRUE(deadline);
  EXPECT_GE(*deadline, before + FOLD_SETTLE);
  EXPECT_EQ(h.doc().line_count, h.doc().line_starts.size());  // the gutter at once
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// Closing a window that took the keyboard (here the palette, with Escape) gives it back to the
// active editor, so typing goes on into the document without a click.
TEST(EditorFocusWidget, TheKeyboardComesBackWhenAWindowThatTookItCloses) {
  EditorHarness h("abc");
  h.focus();
  h.key(Key::End);
  h.key(Key::P, Mods{.cmd = true, .ctrl = true, .shift = true});
  ASSERT_TRUE(h.app.palette.open);
  h.frame();
  h.key(Key::Escape);
  ASSERT_FALSE(h.app.palette.open);
  h.frame();
  h.frame();
  h.type("d");
  EXPECT_EQ(h.doc().text, "abcd");
}

}  // namespace
}  // namespace tarn::test
