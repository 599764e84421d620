// Two editors in a frame (split view) and the same editor twice: each input applies once, and
// the keyboard goes where the user clicked. Text fields, the fold column's clicks.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "documents/code_editor_widget.h"
#include "documents/editor_widget_harness.h"

namespace tarn::test {
namespace {

TEST(EditorFocusWidget, SplitViewTypingGoesOnlyToTheClickedEditor) {
  EditorHarness h("left text");
  h.app.documents.push_back(new_untitled_document());
  h.set_text("right text", 1);
  h.app.split_view = true;
  h.app.active_document = 0;
  h.frame();
  h.frame();
  ASSERT_TRUE(h.geometry(1).valid);
  ASSERT_GT(h.geometry(1).min_x, h.geometry(0).max_x);  // the right pane shows document 1

  h.click(h.point_at(5, 1));
  EXPECT_EQ(h.app.active_document, 1u);  // clicking the right pane makes its document active
  EXPECT_EQ(h.app.ui.focused_widget, make_editor_id(1, std::nullopt));
  h.type("X");
  EXPECT_EQ(h.doc(1).text, "rightX text");
  EXPECT_EQ(h.doc(0).text, "left text");
  h.frame();
  h.frame();  // the panes swap: document 1 is now on the left

  h.click(h.point_at(4, 0));
  EXPECT_EQ(h.app.active_document, 0u);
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
  code_editor(h.app, 0, input);
  ImGui::EndChild();
  ImGui::BeginChild("bottom", ImVec2(800, 280));
  code_editor(h.app, 0, input);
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
    code_editor(h.app, 0, h.input);
    ImGui::End();
    ImGui::Render();
  }
  EXPECT_EQ(h.app.ui.focused_widget, field);
  // A jump gives the keyboard back to the editor, and the field lets go of it.
  h.app.pending_jump = 1;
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

}  // namespace
}  // namespace tarn::test
