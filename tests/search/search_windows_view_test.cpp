// The find bar and the project-search window in headless ImGui frames.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/headless.h"
#include "document/document_edit.h"
#include "support/fixtures.h"
#include "support/glyph_quads.h"
#include "ui/imgui_input.h"
#include "search/find_bar_view.h"
#include "search/project_search_view.h"
#include "window/find.h"
#include "window/project_search_actions.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// Drives the two search views through whole ImGui frames and checks the requests they raise, the
// state they leave and what they draw. A frame feeds the input, draws one of the views and
// collects its wishes in find_requests or search_requests; the tests then hand these to
// act_on_find_bar or act_on_project_search when they want them carried out. Both structs are
// emptied as the next frame starts, so they must be read right after the frame that matters.
// Focus, hovering and clicks build up over several frames, hence the frames drawn without input.
struct SearchWindowsTest : ::testing::Test {
  TempDir home;
  // Must stay below home: members are built in the order of declaration, and this one takes home's
  // path. It is also destroyed first, while the directory object still exists.
  ScopedHome scoped{home.path()};
  TempDir dir;
  HeadlessUi ui;
  AppState app = make_test_app();
  FindBarRequests find_requests;
  ProjectSearchRequests search_requests;

  void frame(FrameInput& input, bool find_bar) {
    find_requests = {};
    search_requests = {};
    ImGuiIO& io = ImGui::GetIO();
    io.DeltaTime = 1.0f / 60.0f;
    feed_imgui_input(input);
    ImGui::NewFrame();
    release_tapped_keys();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(1000.0f, 480.0f));
    ImGui::Begin(find_bar ? "bar" : "Find in Project", nullptr, ImGuiWindowFlags_NoSavedSettings);
    if (find_bar) find_replace_bar(app.find, find_bar_target(app), input, find_requests);
    else project_search_window(app.project_search, search_requests, input);
    ImGui::End();
    ImGui::Render();
    input.clear();
  }
  void frame(bool find_bar, std::initializer_list<InputEvent> events = {}, const std::string& typed = "") {
    FrameInput in;
    append_text_events(in, typed);
    for (const auto& e : events) in.events.push_back(e);
    frame(in, find_bar);
  }
  // ImGui builds a child window's full name from its parent's name, its own and an id, so this
  // looks for a part of the name. It gives null until the list has been drawn once.
  ImGuiWindow* results_window() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
      if (std::string(w->Name).find("##project_search_results") != std::string::npos) return w;
    return nullptr;
  }
};

TEST_F(SearchWindowsTest, FindFieldTakesFocusAndEnterStepsForwardOrBack) {
  set_document_text(app.active(), "one two one");
  app.find.bar_visible = true;
  app.find.focus_request = true;
  frame(true);
  EXPECT_FALSE(app.find.focus_request);
  frame(true);  // the field has the keyboard from here on
  frame(true, {}, "one");
  EXPECT_EQ(app.find.query, "one");
  frame(true, {key_event(Key::Enter), key_event(Key::Enter, {}, KeyAction::Release)});
  EXPECT_TRUE(find_requests.next);
  EXPECT_TRUE(find_requests.refocus);
  act_on_find_bar(app, find_requests);
  // "one" starts at 0 and at 8; the step lands on the second, not on the match at the very start.
  EXPECT_EQ(app.pending_jump, test::jump_in_active(app, 8));
  frame(true);  // the field takes the keyboard again
  frame(true);
  const Mods shift{false, false, false, true};
  frame(true, {key_event(Key::Enter, shift), key_event(Key::Enter, shift, KeyAction::Release)});
  EXPECT_TRUE(find_requests.previous);
  EXPECT_FALSE(find_requests.next);
}

TEST_F(SearchWindowsTest, MatchCountIsNotRecountedEveryFrame) {
  set_document_text(app.active(), "a a a");
  app.find.query = "a";
  for (int i = 0; i < 5; ++i) frame(true);
  EXPECT_EQ(app.find.count.count, 3u);
  EXPECT_EQ(app.find.count.searches, 1u);
  // Inserts at offset 0 and replaces nothing, giving "a a a a": four matches, for exactly one more
  // search.
  edit_document_text(app.active(), 0, 0, "a ");
  frame(true);
  EXPECT_EQ(app.find.count.count, 4u);
  EXPECT_EQ(app.find.count.searches, 2u);
  app.find.query.clear();  // no label, no search
  frame(true);
  EXPECT_EQ(app.find.count.searches, 2u);
}

TEST_F(SearchWindowsTest, ProjectSearchRunsOnEnterAndEscapeCloses) {
  dir.write("a.txt", "x needle\n");
  app.root = dir.path();
  app.project_search.open = true;
  frame(false);
  frame(false);
  frame(false, {}, "needle");
  EXPECT_EQ(app.project_search.query, "needle");
  frame(false, {key_event(Key::Enter)});
  ASSERT_TRUE(search_requests.search);
  act_on_project_search(app, search_requests);  // no runner: the search runs at once
  EXPECT_EQ(app.project_search.status, "1 match(es) across 1 files");
  frame(false, {key_event(Key::Escape)});
  EXPECT_TRUE(search_requests.close);
}

// Files searched only up to a line are named under the status, each with that line and why, and
// the line's hover box lists them all.
TEST_F(SearchWindowsTest, FilesNotSearchedToTheirEndAreNamedUnderTheStatus) {
  dir.write("a.txt", "x needle\n");
  for (const char* name : {"b.txt", "c.txt", "d.txt", "e.txt"}) dir.write(name, "needle\n\xFF\n");
  app.root = dir.path();
  app.project_search.open = true;
  app.project_search.query = "needle";
  act_on_project_search(app, {true, false, std::nullopt});  // no runner: the search runs at once
  EXPECT_EQ(app.project_search.status, "5 match(es) across 5 files");
  ASSERT_EQ(app.project_search.skipped.size(), 4u);
  frame(false);
  frame(false);
  EXPECT_TRUE(window_drew_text("Find in Project", "5 match(es) across 5 files"));
  const std::string first = search_skip_text(app.project_search.skipped[0]);
  // Cutting at the first space drops the file name, so the check does not depend on which file was
  // recorded first.
  EXPECT_EQ(first.substr(first.find(' ')), " from line 2 (not UTF-8)");
  EXPECT_TRUE(window_drew_text("Find in Project", "Not searched: " + first));
  EXPECT_TRUE(window_drew_text("Find in Project", "and 1 more file"));
  const std::string last = search_skip_text(app.project_search.skipped[3]);
  // The fourth file is only counted in the window, so its name can show up in the hover box alone,
  // and not before the mouse is there.
  EXPECT_FALSE(window_drew_text("##Tooltip", last));

  const auto glyphs = find_drawn_text(drawn_glyphs(), "Not searched:");
  ASSERT_FALSE(glyphs.empty());
  ui.mouse_move(glyphs[0].min.x + 2.0f, 0.5f * (glyphs[0].min.y + glyphs[0].max.y));
  frame(false);
  frame(false);
  EXPECT_TRUE(window_drew_text("##Tooltip", last));
}

TEST_F(SearchWindowsTest, ResultsLayOutOnlyTheVisibleRowsAndAClickPicks) {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "hit " + std::string(3000, 'y') + "\n";
  dir.write("big.txt", lines);
  app.root = dir.path();
  app.project_search.query = "hit";
  act_on_project_search(app, {true, false, std::nullopt});
  ASSERT_EQ(app.project_search.results.size(), 1000u);
  frame(false);
  frame(false);
  ImGuiWindow* list = results_window();
  ASSERT_NE(list, nullptr);
  const int many = list->DrawList->VtxBuffer.Size;
  app.project_search.results.resize(20);
  frame(false);
  list = results_window();
  const int few = list->DrawList->VtxBuffer.Size;
  // Drawing all thousand rows would take about fifty times the vertices of twenty, far over this
  // bound of two.
  EXPECT_LT(many, few * 2) << "a thousand hits draw about what twenty do";

  const float row = ImGui::GetTextLineHeightWithSpacing();
  ImVec2 at(list->Pos.x + 40.0f, list->Pos.y + 1.5f * row);  // the second row
  ui.mouse_move(at.x, at.y);
  frame(false);
  // Press and release go in separate frames, after one that only moves the mouse, and the pick is
  // read from the release frame.
  ui.mouse_button(0, true);
  frame(false);
  ui.mouse_button(0, false);
  frame(false);
  ASSERT_TRUE(search_requests.pick);
  EXPECT_EQ(search_requests.pick->line, 2u);
  EXPECT_EQ(search_requests.pick->path, dir / "big.txt");
}

}  // namespace
}  // namespace tarn::test
